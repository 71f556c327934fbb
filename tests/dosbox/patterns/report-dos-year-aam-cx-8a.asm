; The same with "mov al,r8" in its 8A /r encoding, as MASM writes it.
        mov ah,2Ah
        int 21h
        sub cx,1900
        db 8Ah,0C1h
        aam
        add ax,3030h
        ret
