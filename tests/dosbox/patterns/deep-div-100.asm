; The full year divided by 100: the two-digit year (the remainder) for display, which names no
; century. Deep Scan reports it; Scan does not, since its two digits are right for every year.
        mov ah,2Ah
        int 21h
        mov ax,cx
        mov bl,100
        div bl
        ret
