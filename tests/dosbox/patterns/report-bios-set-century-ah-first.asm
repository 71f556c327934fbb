; The same with AH loaded first: reported, as above.
        mov ah,05h
        mov ch,19h
        int 1Ah
        ret
