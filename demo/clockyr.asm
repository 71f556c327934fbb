; CLOCKYR: prints the year of the battery clock in full. It reads only the clock's two
; year digits and adds 1900, so 2001 is shown as 1901. Nothing in the few bytes of
; "add ax,1900" says which century was meant: Deep Scan reports it, Fix leaves it.
        bits 16
        org 100h

start:
        mov dx,title
        call print_str
        mov ah,04h
        int 1Ah                 ; CL year (BCD)
        jc no_clock
        mov al,cl
        mov ah,al
        shr ah,4
        and al,0Fh
        aad                     ; AL = binary two-digit year, AH = 0
        add ax,1900             ; the fault: always the 1900s
        call print_dec
        mov dx,crlf
        call print_str
        jmp exit

no_clock:
        mov dx,clock_missing
        call print_str
        jmp exit

%include "print.inc"

title           db 'CLOCKYR $'
clock_missing   db 'no clock'
crlf            db 13,10,'$'
