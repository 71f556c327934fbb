; A literal "19" printed after the year minus 1900 in si: reported (a fix printing "20"
; would be wrong in 1999).
        mov ah,2Ah
        int 21h
        mov si,cx
        sub si,strict word 1900
        mov dl,'1'
        mov ah,02h
        int 21h
        mov dl,'9'
        int 21h
        ret
