; The year kept in memory, 1900 taken off there, its low byte split by AAM.
        mov ah,2Ah
        int 21h
        mov [0200h],cx
        sub word [0200h],1900
        mov al,[0200h]
        aam
        add ax,3030h
        ret
