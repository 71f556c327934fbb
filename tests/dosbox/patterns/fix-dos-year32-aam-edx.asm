; The year minus 1900 in edx (16-bit code, operand-size prefix): ECX-style register kept exactly.
        cpu 386
        mov ah,2Ah
        int 21h
        movzx edx,cx
%ifdef FIXED
        sub dl,6Ch
        mov dh,0
        mov al,dl
        aam 100
        aam
%else
        sub edx,1900
        mov al,dl
        aam
%endif
        ret
