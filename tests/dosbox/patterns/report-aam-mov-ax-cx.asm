; The year minus 1900 in CX, the whole register moved to AX (8B C1, as MASM writes it), AAM.
        mov ah,2Ah
        int 21h
        sub cx,1900
        mov ax,cx
        aam
        add ax,3030h
        ret
