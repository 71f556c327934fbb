; A typed two-digit year refused below 80 (DOS's dates start in 1980): "03" is refused from 2000.
        mov al,[0082h]
        sub al,'0'
        mov bl,10
        mul bl
        add al,[0083h]
        sub al,'0'
        cmp al,80
        jb .invalid
        ret
.invalid: stc
        ret
