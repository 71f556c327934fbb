; The full year divided by 100: century and two-digit year. Right in itself (truth: right).
        mov ah,2Ah
        int 21h
        mov ax,cx
        mov bl,100
        div bl
        ret
