; The year minus 1900 in AX, split by AAM, the digits swapped and stored as text: 2001 gives ":1".
        mov ah,2Ah
        int 21h
        mov ax,cx
        sub ax,1900
        aam
        xchg al,ah
        or ax,3030h
        mov [0200h],ax
        ret
