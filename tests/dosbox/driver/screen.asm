; SCREEN: what the text screen shows (80 x 25 at B800h), line by line without trailing blanks.
        bits 16
        cpu 8086
        org 100h

start:
        mov ax,0B800h
        mov es,ax
        xor si,si
        mov cx,25
.line:
        push cx
        mov di,si
        mov bx,si
        add bx,160
        mov bp,si                       ; BP: after the last non-blank
.scan:
        cmp di,bx
        jae .scanned
        mov al,[es:di]
        add di,2
        cmp al,' '
        je .scan
        test al,al
        je .scan
        mov bp,di
        jmp .scan
.scanned:
.put:
        cmp si,bp
        jae .end
        mov dl,[es:si]
        test dl,dl
        jnz .char
        mov dl,' '
.char:
        push dx
        mov ah,2
        int 21h
        pop dx
        add si,2
        jmp .put
.end:
        mov si,bx
        call new_line
        pop cx
        loop .line
        mov ax,4C00h
        int 21h

%include "print.inc"
