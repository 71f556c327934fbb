; Right: the years since 1900 taken modulo 100 before AAM.
        mov ah,2Ah
        int 21h
        mov ax,cx
        sub ax,1900
        mov bl,100
        div bl
        mov al,ah
        aam
        add ax,3030h
        ret
