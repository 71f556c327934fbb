; Right: the CMOS clock's century register (32h) read with the year register (09h).
        mov al,32h
        out 70h,al
        in al,71h
        mov ch,al
        mov al,09h
        out 70h,al
        in al,71h
        mov cl,al
        ret
