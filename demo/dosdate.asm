; DOSDATE: prints today's date from DOS as DD.MM.YY, the short form of a file manager's header.
; The two-digit year is the year minus 1900 split by AAM, so 2001 comes out as ":1"
; (10 tens, and 10 + '0' is ':').
        bits 16
        org 100h

start:
        mov ah,2Ah
        int 21h                 ; CX year, DH month, DL day
        sub cx,1900             ; the fault: 2001 becomes 101, not 01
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
        mov al,dh
        push dx
        mov dx,dot
        call print_str
        pop dx
        call print_2dig
        mov dx,dot_year
        call print_str
        jmp exit

%include "print.inc"

title           db 'DOSDATE $'
dot             db '.$'
dot_year        db '.'
year_text       db '??',13,10,'$'
