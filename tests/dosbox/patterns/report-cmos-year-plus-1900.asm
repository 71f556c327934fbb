; The year register of the CMOS clock (09h) read directly, turned from BCD into binary and
; made 19yy: the century register (32h) is never read.
        mov al,09h
        out 70h,al
        jmp short $+2
        in al,71h
        mov ah,al
        and al,0Fh
        shr ah,4
        aad
        xor ah,ah
        add ax,1900
        ret
