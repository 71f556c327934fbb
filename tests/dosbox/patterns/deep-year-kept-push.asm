; The years since 1900 of a date that a library routine filled in, pushed as the argument of a
; print routine that prints two digits: 2001 prints as 101. Far from any date call, and the bytes
; are those of a runtime's tm_year as well: only Deep Scan reports it.
        mov ax,[0200h]          ; the year of the date structure
        sub ax,1900
        push ax
        call print2
        add sp,2
        ret
print2: ret
