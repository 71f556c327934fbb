; DOS year minus 1900 in dx, split by AAM and turned into text: the year modulo 100 instead.
        mov ah,2Ah
        int 21h
%ifdef FIXED
        mov al,dl
        sub al,6Ch
        aam 100
        aam
%else
        sub dx,1900
        mov al,dl
        aam
%endif
        add ax,3030h
        ret
