; The year minus 1900 is in CX but the day (DL) goes through AAM: no year is split here.
        mov ah,2Ah
        int 21h
        sub cx,1900
        mov al,dl
        aam
        add ax,3030h
        ret
