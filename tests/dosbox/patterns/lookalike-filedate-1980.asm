; Right: a file's year from its directory entry, 1980 plus the top seven bits, in full.
        mov ax,[0098h]
        mov cl,9
        shr ax,cl
        add ax,1980
        ret
