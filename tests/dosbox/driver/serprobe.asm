; SERPROBE: the interrupt 14h calls around the clock driver's presence check, with AX as each
; came back:
;   presence XXXX   the three query words (the driver answers 4F4B)
;   status   XXXX   the BIOS serial status of COM1 (AH=03h, DX=0)
;   near     XXXX   the same status call with BX and CX holding the second and third query words
        bits 16
        cpu 8086
        org 100h

%include "protocol.inc"

start:
        mov ax,0300h                    ; a first status read clears the modem's change bits
        xor dx,dx
        int 14h
        mov dx,presence_text
        call print
        mov ax,kDriverQueryAX
        mov bx,kDriverQueryBX
        mov cx,kDriverQueryCX
        int 14h
        call print_hex
        call new_line
        mov dx,status_text
        call print
        mov ax,0300h
        xor dx,dx
        int 14h
        call print_hex
        call new_line
        mov dx,near_text
        call print
        mov ax,0300h
        mov bx,kDriverQueryBX
        mov cx,kDriverQueryCX
        xor dx,dx
        int 14h
        call print_hex
        call new_line
        mov ax,4C00h
        int 21h

%include "print.inc"

presence_text   db 'presence $'
status_text     db 'status $'
near_text       db 'near $'
