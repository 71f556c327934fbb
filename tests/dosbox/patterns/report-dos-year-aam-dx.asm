; DOS year minus 1900 in dx, split by AAM and turned into text: 2001 prints ":1". Scan reports it;
; no fix fits in place without changing dx, which the code after may still read.
        mov ah,2Ah
        int 21h
        sub dx,1900
        mov al,dl
        aam
        add ax,3030h
        ret
