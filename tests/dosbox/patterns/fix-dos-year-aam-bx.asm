; DOS year minus 1900 in bx, split by AAM and turned into text: the year modulo 100 instead.
        mov ah,2Ah
        int 21h
%ifdef FIXED
        mov al,bl
        sub al,6Ch
        aam 100
        aam
%else
        sub bx,1900
        mov al,bl
        aam
%endif
        add ax,3030h
        ret
