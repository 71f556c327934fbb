; SETYEAR: a small DOS .EXE that sets the DOS date from a two-digit year, as date-setting tools
; did with what the user typed, then reads the date back and prints it. For the demo it takes
; the two digits of today's year, so the date should not change; the program puts the date it
; found back at its end. With 1900 added to the typed digits, DOS refuses 1901 (years before
; 1980), so after 1999 the date cannot be set at all.
        bits 16
        cpu 186

; The MZ header: one 32-byte block, one segment for code, data and stack.
        section header vstart=0
        db 'MZ'
        dw (image_end - image_start + 32) % 512        ; bytes in the last page
        dw (image_end - image_start + 32 + 511) / 512  ; pages of the file
        dw 0                             ; relocations
        dw 2                             ; header size in paragraphs
        dw 16                            ; extra paragraphs needed (the stack)
        dw 0FFFFh                        ; extra paragraphs wanted
        dw 0                             ; SS, relative to the image
        dw stack_top                     ; SP
        dw 0                             ; checksum
        dw start                         ; IP
        dw 0                             ; CS, relative to the image
        dw 1Ch                           ; relocation table offset
        dw 0                             ; overlay number
        times 32 - ($ - $$) db 0

        section image follows=header vstart=0
image_start:
start:
        push cs
        pop ds
        mov dx,title
        call print_str
        mov ah,2Ah
        int 21h                 ; CX year, DH month, DL day
        mov [saved_year],cx
        mov [saved_day],dx
        mov ax,cx
        mov bl,100
        div bl                  ; AH = the two digits a user would type
        mov cl,ah
        xor ch,ch
        mov dx,[saved_day]
        add cx,1900             ; the fault: a typed year is always in the 1900s
        mov ah,2Bh
        int 21h                 ; set date: AL = 0 done, FFh refused
        push ax
        mov ax,cx
        call print_dec
        mov dx,colon
        call print_str
        pop ax
        test al,al
        jnz refused
        mov ah,2Ah
        int 21h
        mov ax,cx
        call print_dec
        jmp restore
refused:
        mov dx,refused_text
        call print_str
restore:
        mov cx,[saved_year]
        mov dx,[saved_day]
        mov ah,2Bh
        int 21h
        mov dx,crlf
        call print_str
        jmp exit

%include "print.inc"

title           db 'SETYEAR set $'
colon           db ', date now $'
refused_text    db 'unchanged (refused)$'
crlf            db 13,10,'$'
saved_year      dw 0
saved_day       dw 0
                align 2
                times 256 db 0
stack_top:
image_end:
