; The same with "mov al,r8" in its 8A /r encoding, as MASM writes it.
        mov ah,2Ah
        int 21h
%ifdef FIXED
        mov al,dl
        sub al,6Ch
        aam 100
        aam
%else
        sub dx,1900
        db 8Ah,0C2h
        aam
%endif
        add ax,3030h
        ret
