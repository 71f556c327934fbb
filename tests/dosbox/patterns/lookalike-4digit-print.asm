; Right: the full year printed digit by digit, dividing by 10.
        mov ah,2Ah
        int 21h
        mov ax,cx
        mov bx,10
        xor cx,cx
.next:  xor dx,dx
        div bx
        push dx
        inc cx
        test ax,ax
        jnz .next
        ret
