; YEAR19: prints the current year as "19" followed by the two-digit year, as reports
; of the 1980s did in their headers: 2001 comes out as 19:1.
        bits 16
        org 100h

start:
        mov dx,title
        call print_str
        mov ah,2Ah
        int 21h                 ; CX year
        sub cx,1900             ; two-digit year ...
        mov dl,'1'              ; ... printed after a literal "19": the fault
        mov ah,02h
        int 21h
        mov dl,'9'
        int 21h
        mov al,cl
        call print_2dig
        mov dx,crlf
        call print_str
        jmp exit

%include "print.inc"

title           db 'YEAR19 $'
crlf            db 13,10,'$'
