; DOS year minus 1900 in cx, split by AAM and turned into text: the year modulo 100 instead.
        mov ah,2Ah
        int 21h
%ifdef FIXED
        mov al,cl
        sub al,6Ch
        aam 100
        aam
%else
        sub cx,1900
        mov al,cl
        aam
%endif
        add ax,3030h
        ret
