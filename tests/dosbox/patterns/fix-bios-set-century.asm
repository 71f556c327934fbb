; BIOS clock date set with century 19h: fixed century 20h.
%ifdef FIXED
        mov ch,20h
%else
        mov ch,19h
%endif
        mov ah,05h
        int 1Ah
        ret
