; DATE32B: like DATE32, with the year arithmetic in EBX, and the years since 1900 that the
; register still holds printed after the date: "DD/MM/YY (yy since 1900)". The fault: 2026
; prints "<6"; the register's 126 is right and the code after the split relies on it.
        bits 16
        cpu 386
        org 100h

start:
        mov ah,2Ah
        int 21h                 ; CX year, DH month, DL day
        movzx ebx,cx
        sub ebx,1900            ; the fault: 2026 becomes 126, not 26
        mov al,bl
        aam                     ; AH tens, AL ones
        add ax,3030h
        xchg al,ah
        mov [year_text],ax
        mov [since_1900],bx     ; the years since 1900, used after the split
        push dx
        mov dx,title
        call print_str
        pop dx
        mov al,dl
        call print_2dig
        push dx
        mov dx,slash
        call print_str
        pop dx
        mov al,dh
        call print_2dig
        mov dx,slash_year
        call print_str
        mov ax,[since_1900]
        call print_dec
        mov dx,close
        call print_str
        jmp exit

%include "print.inc"

title           db 'DATE32B $'
slash           db '/$'
slash_year      db '/'
year_text       db '?? ($'
close           db ')',13,10,'$'
day_month       dw 0
since_1900      dw 0
