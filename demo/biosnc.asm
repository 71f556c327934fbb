; BIOSNC: prints the date of the battery clock, read through the BIOS, as YYYY-MM-DD.
; Like BIOSDAT, but without the test for a stopped clock after INT 1Ah: early clocks kept
; no century byte, so the program forces it to 19 and prints 1901-03-04 on 4 March 2001.
        bits 16
        org 100h

start:
        mov dx,title
        call print_str
        mov ah,04h
        int 1Ah                 ; CH century, CL year, DH month, DL day (BCD); CF = no clock
        mov ch,19h              ; the fault: century taken as 19 whatever the clock says
        mov al,ch
        call print_bcd
        mov al,cl
        call print_bcd
        mov al,'-'
        call print_char
        mov al,dh
        call print_bcd
        mov al,'-'
        call print_char
        mov al,dl
        call print_bcd
        mov dx,crlf
        call print_str
        jmp exit

; print_char: AL = character. Keeps every register but AX.
print_char:
        push dx
        mov dl,al
        mov ah,02h
        int 21h
        pop dx
        ret

%include "print.inc"

title           db 'BIOSNC $'
crlf            db 13,10,'$'
