; BIOS clock date set with century 19h: reported; a fixed 20h would set 2099 for a date of 1999.
        mov ch,19h
        mov ah,05h
        int 1Ah
        ret
