; The compiler's form of year - 1900 (add ax,-1900) kept in a local, then / 10 for the tens
; digit, as Turbo C and bcc write it.
        push bp
        mov bp,sp
        mov ax,[bp+4]
        add ax,-1900
        mov [bp-2],ax
        mov ax,[bp-2]
        mov bx,10
        cwd
        idiv bx
        add ax,'0'
        pop bp
        ret
