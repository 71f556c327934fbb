; SERVICES: calls each of the clock driver's patch services with a few values and prints what
; came back, one line per service:
;   aam 99 0909 100 0000 126 0206          INT 82h: AL in, AX out (hexadecimal: AH tens, AL units)
;   add 3 2003 85 1985 50 1950 150 2050           INT 83h: AX in, AX out
;   bios 2026 CF 0                         INT 84h AH=04h: CH CL out (BCD), the carry flag
;   div 99 9 9 100 0 0 2026 2 6            INT 85h: AX in, AX and DX out
        bits 16
        cpu 8086
        org 100h

%include "protocol.inc"

start:
        mov dx,aam_text
        call print
        mov si,aam_values
.aam:
        lodsw
        cmp ax,-1
        je .aam_done
        call blank_number
        int kYearAamInterrupt
        call blank
        call print_hex
        jmp .aam
.aam_done:
        call new_line

        mov dx,add_text
        call print
        mov si,add_values
.add:
        lodsw
        cmp ax,-1
        je .add_done
        call blank_number
        int kYearAdd1900Interrupt
        call blank_number
        jmp .add
.add_done:
        call new_line

        mov dx,bios_text
        call print
        mov ah,4
        int kBiosDateInterrupt
        mov al,0
        adc al,0
        push ax
        call blank
        mov ax,cx
        call print_hex
        mov dx,carry_text
        call print
        pop ax
        xor ah,ah
        call print_number
        call new_line

        mov dx,div_text
        call print
        mov si,div_values
.div:
        lodsw
        cmp ax,-1
        je .div_done
        call blank_number
        mov dx,7777h
        int kYearDiv10Interrupt
        call blank_number
        mov ax,dx
        call blank_number
        jmp .div
.div_done:
        call new_line
        mov ax,4C00h
        int 21h

blank:
        push dx
        mov dx,blank_text
        call print
        pop dx
        ret

blank_number:
        call blank
        jmp print_number

%include "print.inc"

aam_text        db 'aam$'
add_text        db 'add$'
bios_text       db 'bios$'
div_text        db 'div$'
carry_text      db ' CF $'
blank_text      db ' $'
aam_values      dw 99, 100, 126, -1
add_values      dw 3, 85, 50, 150, -1
div_values      dw 99, 100, 2026, -1
