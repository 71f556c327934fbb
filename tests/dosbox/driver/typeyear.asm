; TYPEYEAR NN: sets the DOS date from a typed two-digit year the way date tools of the time did
; (the digits times ten plus the digit, plus 1900, then INT 21h AH=2Bh), reads the date back and
; prints what DOS holds, then puts the date back.
;   TYPEYEAR 03    ->  03: 2003      (or "03: refused" when DOS refused the year)
        bits 16
        cpu 8086
        org 100h

start:
        mov ah,2Ah
        int 21h
        mov [saved_year],cx
        mov [saved_day],dx
        mov si,82h
        lodsb
        mov dl,al
        mov ah,2
        int 21h
        sub al,'0'
        mov bl,10
        mul bl
        mov cl,al
        lodsb
        mov dl,al
        mov ah,2
        int 21h
        sub al,'0'
        add cl,al
        xor ch,ch
        add cx,1900                     ; the typed year is taken to be in the 1900s
        mov dx,[saved_day]
        mov ah,2Bh
        int 21h
        mov dx,colon_text
        call print
        test al,al
        jnz .refused
        mov ah,2Ah
        int 21h
        mov ax,cx
        call print_number
        jmp .restore
.refused:
        mov dx,refused_text
        call print
.restore:
        call new_line
        mov cx,[saved_year]
        mov dx,[saved_day]
        mov ah,2Bh
        int 21h
        mov ax,4C00h
        int 21h

%include "print.inc"

colon_text      db ': $'
refused_text    db 'refused$'
saved_year      dw 0
saved_day       dw 0
