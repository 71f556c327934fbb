; The year minus 1900 in DX, with an instruction between the move to AL and AAM.
        mov ah,2Ah
        int 21h
        mov dx,cx
        sub dx,1900
        mov al,dl
        xor ah,ah
        aam
        or ax,3030h
        ret
