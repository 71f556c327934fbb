; DOS year minus 1900 in bx, split by AAM and turned into text: 2001 prints ":1". Scan reports it;
; no fix fits in place without changing bx, which the code after may still read.
        mov ah,2Ah
        int 21h
        sub bx,1900
        mov al,bl
        aam
        add ax,3030h
        ret
