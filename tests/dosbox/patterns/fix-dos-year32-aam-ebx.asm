; The year minus 1900 in ebx (16-bit code, operand-size prefix): ECX-style register kept exactly.
        cpu 386
        mov ah,2Ah
        int 21h
        movzx ebx,cx
%ifdef FIXED
        sub bl,6Ch
        mov bh,0
        mov al,bl
        aam 100
        aam
%else
        sub ebx,1900
        mov al,bl
        aam
%endif
        ret
