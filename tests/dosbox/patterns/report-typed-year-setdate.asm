; Two typed digits (the command line, at 82h) made a number, 1900 added, DOS set date: from
; 2000 on "03" gives 1903, which DOS refuses.
        mov al,[0082h]
        sub al,'0'
        mov bl,10
        mul bl
        mov bl,[0083h]
        sub bl,'0'
        add al,bl
        xor ah,ah
        add ax,1900
        mov cx,ax
        mov dx,0101h
        mov ah,2Bh
        int 21h
        ret
