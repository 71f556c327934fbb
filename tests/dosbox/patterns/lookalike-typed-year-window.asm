; Right: a typed two-digit year given its century by a window (below 50 is 20xx).
        mov al,[0082h]
        sub al,'0'
        mov bl,10
        mul bl
        mov bl,[0083h]
        sub bl,'0'
        add al,bl
        xor ah,ah
        cmp ax,50
        jb .next
        add ax,1900
        jmp short .set
.next:  add ax,2000
.set:   mov cx,ax
        mov ah,2Bh
        int 21h
        ret
