; BIOS clock date read, century forced to 19: the fix keeps the clock's century.
        mov ah,04h
        int 1Ah
%ifdef FIXED
        nop
        nop
%else
        mov ch,19h
%endif
        ret
