; The tens digit of the year minus 1900 by DIV BL: 10 in 2000, ':' as a character.
        mov ah,2Ah
        int 21h
        sub cx,1900
        mov ax,cx
        mov bl,10
        div bl
        add ax,3030h
        ret
