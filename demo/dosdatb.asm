; DOSDATB: like DOSDATE, with the year in BX, "mov al,bl" in the 8A encoding that MASM writes,
; "or ax,3030h", and the years since 1900 that BX still holds printed after the date:
; "DD.MM.YY (yy since 1900)". 2001 comes out as ":1"; the register's 101 is right.
        bits 16
        org 100h

start:
        mov ah,2Ah
        int 21h                 ; CX year, DH month, DL day
        mov bx,cx
        sub bx,1900             ; the fault: 2001 becomes 101, not 01
        db 8Ah,0C3h             ; mov al,bl
        aam                     ; AH tens, AL ones
        or ax,3030h
        xchg al,ah
        mov [year_text],ax
        mov [since_1900],bx     ; the years since 1900, used after the split
        push dx
        mov dx,title
        call print_str
        pop dx
        mov al,dl
        call print_2dig
        mov al,dh
        push dx
        mov dx,dot
        call print_str
        pop dx
        call print_2dig
        mov dx,dot_year
        call print_str
        mov ax,[since_1900]
        call print_dec
        mov dx,close
        call print_str
        jmp exit

%include "print.inc"

title           db 'DOSDATB $'
dot             db '.$'
dot_year        db '.'
year_text       db '?? ($'
close           db ')',13,10,'$'
since_1900      dw 0
