; FREEMEM: the bytes of the largest free memory block (the one DOS gave this program), then
; for every memory block named TOLVN its size in bytes:
;   free 646832
;   TOLVN block 400
        bits 16
        cpu 8086
        org 100h

start:
        mov dx,free_text
        call print
        mov ax,[2]                      ; the first paragraph beyond this program's block
        mov bx,cs
        sub ax,bx
        mov bx,16
        mul bx                          ; DX:AX bytes; at most 640 KB
        call print_long
        call new_line

        mov ah,52h                      ; the memory blocks, from the first one on
        int 21h
        mov ax,[es:bx-2]
.block:
        mov es,ax
        cmp word [es:8],'TO'
        jne .next
        cmp word [es:10],'LV'
        jne .next
        cmp byte [es:12],'N'
        jne .next
        mov dx,block_text
        call print
        mov ax,[es:3]
        mov bx,16
        mul bx
        call print_long
        call new_line
.next:
        cmp byte [es:0],'Z'
        je .done
        mov ax,es
        add ax,[es:3]
        inc ax
        jmp .block
.done:
        mov ax,4C00h
        int 21h

print_long:                             ; DX:AX in decimal
        mov cx,10
        xor bx,bx
        push bx                         ; end mark
.divide:
        push ax
        mov ax,dx
        xor dx,dx
        div cx
        mov bx,ax
        pop ax
        div cx
        add dl,'0'
        push dx
        mov dx,bx
        mov bx,ax
        or bx,dx
        jnz .divide
.out:
        pop dx
        test dx,dx
        jz .printed
        mov ah,2
        int 21h
        jmp .out
.printed:
        ret

%include "print.inc"

free_text       db 'free $'
block_text      db 'TOLVN block $'
