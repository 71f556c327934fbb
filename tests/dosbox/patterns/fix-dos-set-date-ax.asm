; DOS set date from two digits plus 1900 in AX, moved to CX: plus 2000.
%ifdef FIXED
        add ax,2000
%else
        add ax,1900
%endif
        mov cx,ax
        mov ah,2Bh
        int 21h
        ret
