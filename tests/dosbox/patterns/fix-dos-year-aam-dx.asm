; DOS year minus 1900 in dx, split by AAM and turned into text: 2001 prints ":1". The fix
; calls the clock driver's INT 82h in place of AAM (needs TOLVN.SYS).
        mov ah,2Ah
        int 21h
        sub dx,1900
        mov al,dl
%ifdef FIXED
        int 82h                 ; the clock driver's AAM for years since 1900
%else
        aam
%endif
        add ax,3030h
        ret
