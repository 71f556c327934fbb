; The year minus 1900 in BX, exchanged with AX and split by AAM.
        mov ah,2Ah
        int 21h
        mov bx,cx
        sub bx,1900
        xchg ax,bx
        aam
        or ax,3030h
        ret
