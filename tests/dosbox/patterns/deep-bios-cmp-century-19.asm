; The clock's century compared with 19h: a program that takes any other century for a broken
; clock. Whether it is one shows only in what follows, so only Deep Scan reports it.
        mov ah,04h
        int 1Ah
        cmp ch,19h
        jne .broken
        ret
.broken: stc
        ret
