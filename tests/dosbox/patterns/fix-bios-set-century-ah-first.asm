; The same with AH loaded first.
        mov ah,05h
%ifdef FIXED
        mov ch,20h
%else
        mov ch,19h
%endif
        int 1Ah
        ret
