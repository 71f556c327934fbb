; A C runtime setting the date from struct tm: tm_year (101 in 2001) plus 1900 is right, (truth: right)
; and Fix must leave it alone.
        mov ax,[bx+10]          ; tm_year
        add ax,1900
        mov cx,ax
        mov dh,[bx+8]           ; tm_mon + 1 (already added)
        mov dl,[bx+6]           ; tm_mday
        mov ah,2Bh
        int 21h
        ret
