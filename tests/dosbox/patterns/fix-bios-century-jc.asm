; The same with the jump away from a dead clock in between.
        mov ah,04h
        int 1Ah
        jc .dead
%ifdef FIXED
        nop
        nop
%else
        mov ch,19h
%endif
.dead:  ret
