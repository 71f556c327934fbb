; Year minus 1900 through AAM, but not turned into text right away: the register's later use
; is unknown, so the fix (which leaves the full year in CX) does not apply.
        mov ah,2Ah
        int 21h
        sub cx,1900
        mov al,cl
        aam
        mov [0100h],ax
        ret
