; "add cx,1900" before printing "19" holds no two-digit year: the exclusion cancels it.
        add cx,strict word 1900
        mov dl,'1'
        mov ah,02h
        int 21h
        mov dl,'9'
        int 21h
        ret
