; The years since 1900 checked against 99: from 2000 on the program takes the clock for wrong.
        mov ah,2Ah
        int 21h
        sub cx,1900
        cmp cx,99
        ja .bad
        ret
.bad:   stc
        ret
