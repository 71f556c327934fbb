; After the date call, a command-line parser compares AL with one letter after another:
; "cmp al,'c'" is the byte pair of "cmp al,99", and no year is involved.
        mov ah,2Ah
        int 21h
        mov al,[0081h]
        cmp al,'a'
        je .a
        cmp al,'c'
        je .c
.a:
.c:     ret
