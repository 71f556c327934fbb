; The years since 1900 compared with 99 shortly after the DOS date call: from 2000 on it is
; 100 and more.
        mov ah,2Ah
        int 21h
        sub cx,1900
        mov al,cl
        cmp al,99
        ja .later
        ret
.later: ret
