; SETHOOK NN: a resident set-date hook of the kind real programs installed (a clock keeper, a
; logger): it hooks INT 21h, lets AH=2Bh go on to DOS and records the caller's CX after DOS
; answered. The program then sets the date from the typed digits plus 1900 and prints what the
; caller holds in CX afterwards, what the hook recorded, and the year DOS took.
;   SETHOOK 03  ->  03: caller 2003 hook 2003 date 2003    (driver loaded: the windowed year)
;               ->  03: caller 1903 hook 1903 refused      (no driver)
        bits 16
        cpu 8086
        org 100h

start:
        mov ah,2Ah
        int 21h
        mov [saved_year],cx
        mov [saved_day],dx
        mov ax,3521h
        int 21h
        mov [old_int21],bx
        mov [old_int21+2],es
        mov dx,hook
        mov ax,2521h
        int 21h

        mov si,82h
        lodsb
        mov dl,al
        mov ah,2
        int 21h
        sub al,'0'
        mov bl,10
        mul bl
        mov cl,al
        lodsb
        mov dl,al
        mov ah,2
        int 21h
        sub al,'0'
        add cl,al
        xor ch,ch
        add cx,1900
        mov dx,[saved_day]
        mov ah,2Bh
        int 21h
        mov [answer],al
        mov [caller_cx],cx

        push ds                         ; the hook goes before anything else is printed
        lds dx,[old_int21]
        mov ax,2521h
        int 21h
        pop ds

        mov dx,caller_text
        call print
        mov ax,[caller_cx]
        call print_number
        mov dx,hook_text
        call print
        mov ax,[recorded_cx]
        call print_number
        cmp byte [answer],0
        jne .refused
        mov dx,date_text
        call print
        mov ah,2Ah
        int 21h
        mov ax,cx
        call print_number
        jmp .restore
.refused:
        mov dx,refused_text
        call print
.restore:
        call new_line
        mov cx,[saved_year]
        mov dx,[saved_day]
        mov ah,2Bh
        int 21h
        mov ax,4C00h
        int 21h

; The hook: every call goes on to the handler below it; after a set-date call it keeps CX.
hook:
        cmp ah,2Bh
        je .set_date
        jmp far [cs:old_int21]
.set_date:
        pushf
        call far [cs:old_int21]
        mov [cs:recorded_cx],cx
        retf 2

%include "print.inc"

caller_text     db ': caller $'
hook_text       db ' hook $'
date_text       db ' date $'
refused_text    db ' refused$'
old_int21       dd 0
recorded_cx     dw 0
caller_cx       dw 0
answer          db 0
saved_year      dw 0
saved_day       dw 0
