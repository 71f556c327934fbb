; A fixed "19" stored as a word before the two digits of the year minus 1900.
        mov ah,2Ah
        int 21h
        mov di,0200h
        mov ax,'19'
        stosw
        mov al,cl
        sub al,6Ch
        aam
        xchg al,ah
        add ax,3030h
        stosw
        ret
