; The year minus 1900 in ecx (16-bit code, operand-size prefix): ECX-style register kept exactly.
        cpu 386
        mov ah,2Ah
        int 21h
        movzx ecx,cx
%ifdef FIXED
        sub cl,6Ch
        mov ch,0
        mov al,cl
        aam 100
        aam
%else
        sub ecx,1900
        mov al,cl
        aam
%endif
        ret
