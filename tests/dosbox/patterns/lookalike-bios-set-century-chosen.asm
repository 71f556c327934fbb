; The century chosen from the year before the clock is set (a window): "mov ch,19h" only for
; the years 80..99. Fix must not make those 2080..2099.
        mov ch,20h
        cmp cl,80h
        jb .set
        mov ch,19h
.set:   mov ah,05h
        int 1Ah
        ret
