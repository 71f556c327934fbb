; Right: a daylight-saving rule that changed in 1987, tested on the full year.
        mov ah,2Ah
        int 21h
        cmp cx,1987
        jb .old
        mov al,1
        ret
.old:   cmp cx,1986
        mov al,0
        ret
