; The clock's two year digits plus 1900: no fix is right for every program, Deep Scan reports it.
        mov ah,04h
        int 1Ah
        mov al,cl
        aam 16
        aad
        add ax,1900
        ret
