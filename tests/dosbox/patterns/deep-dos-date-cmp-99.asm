; A two-digit year compared with 99 shortly after the DOS date call.
        mov ah,2Ah
        int 21h
        sub cx,1900
        mov al,cl
        cmp al,99
        ja .later
        ret
.later: ret
