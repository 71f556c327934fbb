; The low byte of 1900 taken off the year's low byte in CL, then AL from CL and AAM: 2001 gives
; 101 in one byte and ":1" as text.
        mov ah,2Ah
        int 21h
        sub cl,6Ch
        mov al,cl
        aam
        add ax,3030h
        ret
