; DOS set date from two digits plus 1900 in CX: plus 2000.
%ifdef FIXED
        add cx,strict word 2000
%else
        add cx,strict word 1900
%endif
        mov ah,2Bh
        int 21h
        ret
