; DATE32: a 386 program's date line, DD/MM/YY, with the year arithmetic in 32-bit registers
; (operand-size prefix 66h in 16-bit code, as 386-aware DOS programs wrote it).
; The year minus 1900 goes through AAM, so 2026 prints as "<6".
        bits 16
        cpu 386
        org 100h

start:
        mov ah,2Ah
        int 21h                 ; CX year, DH month, DL day
        movzx ecx,cx
        sub ecx,1900            ; the fault: 2026 becomes 126, not 26
        mov al,cl
        aam                     ; AH tens, AL ones
        add ax,3030h
        xchg al,ah
        mov [year_text],ax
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
        jmp exit

%include "print.inc"

title           db 'DATE32 $'
slash           db '/$'
slash_year      db '/'
year_text       db '??',13,10,'$'
