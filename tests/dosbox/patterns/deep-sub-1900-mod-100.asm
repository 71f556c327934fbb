; The years since 1900 taken modulo 100 before AAM: a two-digit year for display, right in its
; digits; Deep Scan reports it, Scan does not.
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
