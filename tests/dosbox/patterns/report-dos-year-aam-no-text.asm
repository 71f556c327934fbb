; Year minus 1900 through AAM, kept as two unpacked digits: 2001 gives 10 and 1 all the same.
        mov ah,2Ah
        int 21h
        sub cx,1900
        mov al,cl
        aam
        mov [0100h],ax
        ret
