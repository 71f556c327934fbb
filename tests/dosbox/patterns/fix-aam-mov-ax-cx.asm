; The year minus 1900 in CX, the whole register moved to AX, AAM, text: the fix calls INT 82h.
        mov ah,2Ah
        int 21h
        sub cx,1900
        mov ax,cx
%ifdef FIXED
        int 82h
%else
        aam
%endif
        add ax,3030h
        ret
