; LOADSYS.COM: loads a device driver file the way DOS does for a DEVICE= line, for a DOS that
; reads no CONFIG.SYS (DOSBox's own).
;
;   LOADSYS C:\TOLVANE\TOLVN.SYS 1950
;
; The file is read into a memory block of its own, its strategy and interrupt routines get an
; INIT request whose command line is everything after LOADSYS (the path and its arguments, as
; DOS hands over the text after "DEVICE="), the end of that block as the end of the memory the
; INIT may use, the block is cut to what the driver keeps, a
; character device is linked into DOS's device chain, and the block is handed to DOS (owner
; 0008h) so it outlives LOADSYS. A driver that refuses (error status or nothing kept) takes no
; memory. Exit code 0 = loaded, 1 = refused or not loaded, 2 = usage.
        bits 16
        cpu 8086
        org 100h

start:
        mov sp,stack_top
        mov ah,4Ah                      ; keep only this program's own memory
        mov bx,(program_end - start + 100h + 15) / 16
        int 21h

        ; The command tail: the path, then whatever follows, which the driver gets as it stands.
        mov si,81h
        call skip_blanks
        cmp byte [si],13
        je usage
        mov [line_start],si
        mov di,path
.path:
        lodsb
        cmp al,13
        je .path_end
        cmp al,' '
        je .path_end
        cmp al,9
        je .path_end
        cmp di,path + 127
        jae usage
        stosb
        jmp .path
.path_end:
        mov byte [di],0
        mov si,[line_start]             ; the driver's command line: the tail, ended CR LF NUL
        mov di,line
.line:
        lodsb
        cmp al,13
        je .line_end
        stosb
        jmp .line
.line_end:
        mov ax,0A0Dh
        stosw
        mov byte [di],0

        mov ax,3D00h                    ; open for reading
        mov dx,path
        int 21h
        jc no_file
        mov [handle],ax
        mov bx,ax
        mov ax,4202h                    ; its size
        xor cx,cx
        xor dx,dx
        int 21h
        jc read_error
        test dx,dx
        jnz too_big
        cmp ax,0FFF0h
        ja too_big
        test ax,ax
        jz read_error
        mov [file_size],ax
        mov ax,4200h
        mov bx,[handle]
        xor cx,cx
        xor dx,dx
        int 21h
        jc read_error

        ; A block of the file's size at the top of free memory, so that what the driver gives
        ; back and what LOADSYS leaves free are one stretch below it, not a hole.
        mov ax,5800h
        int 21h
        mov [strategy],ax
        mov ax,5801h
        mov bx,2                        ; last fit
        int 21h
        mov bx,[file_size]
        add bx,15
        mov cl,4
        shr bx,cl
        mov [block_size],bx
        mov ah,48h
        int 21h
        pushf
        push ax
        mov ax,5801h
        mov bx,[strategy]
        int 21h
        pop ax
        popf
        jc no_memory
        mov [block],ax

        push ds
        mov ah,3Fh
        mov bx,[handle]
        mov cx,[file_size]
        mov ds,[block]
        xor dx,dx
        int 21h
        pop ds
        jc read_error_free
        cmp ax,[file_size]
        jne read_error_free
        mov ah,3Eh
        mov bx,[handle]
        int 21h

        mov es,[block]
        cmp word [es:0],'MZ'
        je exe_driver

        ; The INIT request: the end of the block as the end of free memory, the command line.
        mov ax,[block]
        add ax,[block_size]
        mov word [request+0Eh],0
        mov [request+10h],ax
        mov word [request+12h],line
        mov [request+14h],cs
        mov ax,[es:6]
        mov [entry],ax
        mov [entry+2],es
        push ds
        push cs
        pop es
        mov bx,request
        call far [entry]                ; strategy
        pop ds
        mov es,[block]
        mov ax,[es:8]
        mov [entry],ax
        push ds
        push cs
        pop es
        mov bx,request
        call far [entry]                ; interrupt
        pop ds
        push cs
        pop es

        ; What the driver keeps: from the block's start up to the break address.
        test word [request+3],8000h
        jnz refused
        mov ax,[request+10h]
        sub ax,[block]
        jb refused
        mov bx,[request+0Eh]
        add bx,15
        mov cl,4
        shr bx,cl
        add ax,bx
        jz refused
        cmp ax,[block_size]
        ja refused
        mov bx,ax
        mov es,[block]
        mov ah,4Ah
        int 21h
        jc refused

        mov ax,[block]                  ; the block belongs to DOS now, named after the file
        dec ax
        mov es,ax
        mov word [es:1],8
        call name_block

        mov es,[block]                  ; a character device joins the chain after NUL
        test word [es:4],8000h
        jz .linked
        push es
        mov ah,52h
        int 21h                         ; ES:BX = DOS's list of lists; NUL at +22h
        pop ds
        mov ax,[es:bx+22h]
        mov [ds:0],ax
        mov ax,[es:bx+24h]
        mov [ds:2],ax
        mov word [es:bx+22h],0
        mov [es:bx+24h],ds
        push cs
        pop ds
.linked:
        mov ax,4C00h
        int 21h

refused:                                ; the driver said why; its memory goes back
        mov es,[block]
        mov ah,49h
        int 21h
        mov ax,4C01h
        int 21h

; The MCB's name field (ES = the MCB): the file's base name, up to 8 characters.
name_block:
        mov si,path
        mov di,si
.find:
        lodsb
        test al,al
        jz .found
        cmp al,'\'
        je .cut
        cmp al,':'
        jne .find
.cut:
        mov di,si
        jmp .find
.found:
        mov si,di
        mov di,8
        mov cx,8
.copy:
        lodsb
        test al,al
        jz .pad
        cmp al,'.'
        je .pad
        mov [es:di],al
        inc di
        loop .copy
        ret
.pad:
        mov byte [es:di],0
        inc di
        loop .pad
        ret

usage:
        mov dx,usage_text
        mov al,2
        jmp fail
no_file:
        mov dx,no_file_text
        jmp fail_1
too_big:
        mov dx,too_big_text
        jmp fail_1
read_error_free:
        mov es,[block]
        mov ah,49h
        int 21h
read_error:
        mov dx,read_error_text
        jmp fail_1
no_memory:
        mov dx,no_memory_text
        jmp fail_1
exe_driver:
        mov ah,49h
        int 21h
        mov dx,exe_text
fail_1:
        mov al,1
fail:
        push ax
        mov ah,9
        int 21h
        pop ax
        mov ah,4Ch
        int 21h

skip_blanks:
        cmp byte [si],' '
        je .next
        cmp byte [si],9
        je .next
        ret
.next:
        inc si
        jmp skip_blanks

usage_text      db 'usage: LOADSYS DRIVER.SYS [arguments]', 13, 10, '$'
no_file_text    db 'LOADSYS: cannot open the driver file', 13, 10, '$'
too_big_text    db 'LOADSYS: the driver file is larger than 64 KB', 13, 10, '$'
read_error_text db 'LOADSYS: cannot read the driver file', 13, 10, '$'
no_memory_text  db 'LOADSYS: not enough memory for the driver', 13, 10, '$'
exe_text        db 'LOADSYS: EXE-format drivers are not supported', 13, 10, '$'

handle          dw 0
file_size       dw 0
block           dw 0
block_size      dw 0
strategy        dw 0
line_start      dw 0
entry           dd 0
request         db 26
                times 25 db 0
                ; 0 length, 2 command, 3 status, 0Dh units, 0Eh break address, 12h command line
path            times 128 db 0
line            times 132 db 0
                align 2
                times 256 db 0
stack_top:
program_end:
