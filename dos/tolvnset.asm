; TOLVNSET.COM: hands a new start year to the resident clock driver the way Set Range does
; (the presence check on INT 14h, then INT 81h AL=A0h BX=year), and says which years the
; window then holds. Without a year it only says so.
;
;   TOLVNSET 1990      TOLVN.SYS: years 1990-2089
;   TOLVNSET           TOLVN.SYS: years 1950-2049
;
; Exit code 0 = done, 1 = the driver is not loaded, 2 = not a year from 100 to 9900.
        bits 16
        cpu 8086
        org 100h

%include "protocol.inc"
%include "decimal.inc"

start:
        mov si,81h
        call skip_blanks
        READ_YEAR_DIGITS bad_year       ; DX = the year, CX = its digits
        call skip_blanks
        cmp byte [si],13
        jne bad_year
        jcxz .checked
        CHECK_YEAR_RANGE bad_year
.checked:
        mov [year],dx
        mov [digits],cx

        mov ax,kDriverQueryAX
        mov bx,kDriverQueryBX
        mov cx,kDriverQueryCX
        int kPresenceInterrupt
        cmp ax,kDriverReplyAX
        jne absent
        cmp word [digits],0
        je .show
        mov al,kSetYearFunction         ; AH keeps the reply's high byte
        mov bx,[year]
        int kSetYearInterrupt
.show:
        mov ah,(kDriverReplyAX >> 8)
        mov al,kGetYearFunction
        int kSetYearInterrupt
        mov [year],bx
        mov dx,years_text
        call print
        mov ax,[year]
        call print_number
        mov dx,dash_text
        call print
        mov ax,[year]
        add ax,99
        call print_number
        mov dx,crlf
        call print
        mov ax,4C00h
        int 21h

absent:
        mov dx,absent_text
        call print
        mov ax,4C01h
        int 21h
bad_year:
        mov dx,usage_text
        call print
        mov ax,4C02h
        int 21h

        SKIP_BLANKS_ROUTINE

print:
        mov ah,9
        int 21h
        ret

        PRINT_NUMBER_ROUTINE

years_text      db 'TOLVN.SYS: years $'
dash_text       db '-$'
crlf            db 13, 10, '$'
absent_text     db 'TOLVN.SYS is not loaded', 13, 10, '$'
usage_text      db 'usage: TOLVNSET [YEAR]  (YEAR from 100 to 9900)', 13, 10, '$'
year            dw 0
digits          dw 0
