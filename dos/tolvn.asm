; TOLVN.SYS: the clock driver. A character device driver that DOS loads from its DEVICE= line
; ("DEVICE=C:\TOLVANE\TOLVN.SYS 1950"); the number is the first year of a 100-year window.
;
; Resident, it
;   - windows set-date calls: INT 21h AH=2Bh with CX from 1900 to 1999 (years DOS always
;     refuses) goes on as the year with the same last two digits in [start, start+99]; when
;     DOS takes it, CX comes back as that year (so a program, or a set-date hook above the
;     driver, that reads CX after the call sees the year DOS holds), and unchanged when DOS
;     refuses it. Every other call goes on untouched;
;   - answers the presence check on INT 14h (AX, BX, CX = the three query words: AX = the reply
;     word) and passes every other INT 14h call to the BIOS serial service;
;   - takes a new start year on INT 81h AL=A0h BX=year and gives it back on AL=A1h;
;   - offers the services INT 82h-85h that a two-byte patch calls in place of one instruction.
; Everything after resident_end (the INIT code and its texts) is given back to DOS.
        bits 16
        cpu 8086
        org 0

%include "protocol.inc"
%include "decimal.inc"

; Device header
header:
        dd -1                           ; the next driver: DOS links it
attributes:
        dw 8000h                        ; character device, no IOCTL
        dw strategy
        dw interrupt
        db 'TOLVCLK$'                   ; a name no file can have

request         dd 0                    ; the request header DOS handed to the strategy routine
start_year      dw kDriverDefaultYear
old_int21       dd 0
old_int14       dd 0
old_int81       dd 0
init_done       db 0

strategy:
        mov [cs:request],bx
        mov [cs:request+2],es
        retf

interrupt:
        push ax
        push bx
        push cx
        push dx
        push si
        push di
        push bp
        push ds
        push es
        les bx,[cs:request]
        cmp byte [es:bx+2],0            ; INIT, once
        jne .unknown
        cmp byte [cs:init_done],0
        jne .unknown
        mov byte [cs:init_done],1
        call init
        jmp .done
.unknown:
        mov word [es:bx+3],8103h        ; error, done, unknown command
.done:
        pop es
        pop ds
        pop bp
        pop di
        pop si
        pop dx
        pop cx
        pop bx
        pop ax
        retf

; CX from 1900 to 1999 in, the year with the same last two digits in [start, start+99] out.
window_cx:
        push ax
        push bx
        push dx
        mov ax,[cs:start_year]
        xor dx,dx
        mov bx,100
        div bx                          ; DX = the start year's last two digits
        mov ax,cx
        sub ax,1900
        sub ax,dx                       ; -99..99
        jns .inside
        add ax,100
.inside:
        add ax,[cs:start_year]
        mov cx,ax
        pop dx
        pop bx
        pop ax
        ret

; Returns from an interrupt with SF ZF AF PF CF as they are now and the caller's other flags.
iret_arith:
        push bp
        mov bp,sp
        push ax
        lahf
        mov [bp+6],ah                   ; the low byte of the caller's FLAGS
        pop ax
        pop bp
        iret

int21:
        cmp ah,2Bh
        je .set_date
.pass:
        jmp far [cs:old_int21]
.set_date:
        cmp cx,1900
        jb .pass
        cmp cx,1999
        ja .pass
        sti
        push cx
        call window_cx
        pushf
        call far [cs:old_int21]
        pop cx                          ; the caller's CX
        pushf                           ; DOS's flags, for the caller
        test al,al
        jnz .as_called                  ; refused: CX as the caller had it
        call window_cx                  ; taken: CX = the year DOS now holds
.as_called:
        popf
        retf 2                          ; AL and the flags as DOS left them

int14:
        cmp ax,kDriverQueryAX
        jne .bios
        cmp bx,kDriverQueryBX
        jne .bios
        cmp cx,kDriverQueryCX
        jne .bios
        mov ax,kDriverReplyAX
        iret
.bios:
        jmp far [cs:old_int14]

int81:
        cmp al,kSetYearFunction
        jne .get
        cmp bx,kDriverFirstYear
        jb .ignored
        cmp bx,kDriverLastYear
        ja .ignored
        mov [cs:start_year],bx
.ignored:
        iret
.get:
        cmp al,kGetYearFunction
        jne .other
        mov bx,[cs:start_year]
        iret
.other:                                 ; someone else's call: theirs, when there was a handler
        push ax
        mov ax,[cs:old_int81]
        or ax,[cs:old_int81+2]
        pop ax
        jz .ignored
        jmp far [cs:old_int81]

; INT 82h, in place of AAM where AL holds years since 1900: AH = tens, AL = units of the
; year's last two digits (AAM alone gives AH = 10 for 2000). Flags as AAM sets them.
int82:
        aam 100
        aam
        jmp iret_arith

; INT 83h, in place of ADD AX,1900 on a typed two-digit year: AX + 1900, and a result from 1900
; to 1999 becomes the year in the window. Flags as the ADD set them.
int83:
        add ax,1900
        pushf
        push cx
        mov cx,ax
        cmp cx,1900
        jb .keep
        cmp cx,1999
        ja .keep
        call window_cx
.keep:
        mov ax,cx
        pop cx
        popf
        jmp iret_arith

; INT 84h, in place of INT 1Ah: the BIOS clock service; after a successful AH=04h (read the
; date) CH holds the century of the year in the window for CL, in BCD, instead of the BIOS's.
int84:
        cmp ah,4
        je .date
        int 1Ah
        jmp iret_arith
.date:
        int 1Ah
        jc .done
        push ax
        push bx
        push cx
        mov al,cl                       ; BCD two digits to binary
        and al,0F0h
        shr al,1
        mov ah,al                       ; tens * 8
        shr al,1
        shr al,1                        ; tens * 2
        add al,ah
        and cl,0Fh
        add al,cl
        xor ah,ah
        add ax,1900
        mov cx,ax
        call window_cx
        mov ax,cx
        mov bl,100
        div bl                          ; AL = century (0..99)
        aam                             ; AH = tens, AL = units
        mov cl,4
        shl ah,cl
        or al,ah
        pop cx
        mov ch,al
        pop bx
        pop ax
        clc
.done:
        jmp iret_arith

; INT 85h, in place of DIV or IDIV by a 16-bit register holding ten, where AX holds a year or
; years since 1900: AX = tens, DX = units of its last two digits. Flags as the caller had them.
int85:
        push bx
        xor dx,dx
        mov bx,100
        div bx
        mov ax,dx
        mov bl,10
        div bl
        mov dl,ah
        xor dh,dh
        xor ah,ah
        pop bx
        iret

resident_end:

; ---- INIT: runs once, then given back -----------------------------------------------------

; ES:BX = the request header. Reads the year, refuses a bad one or a second copy, hooks the
; interrupts and says in one line that the driver is loaded.
init:
        push cs
        pop ds
        push es
        push bx
        lds si,[es:bx+12h]              ; the DEVICE= line after the '='
        call read_year                  ; AX = the year, CF = bad
        push cs
        pop ds
        pop bx
        pop es
        jc .bad_year
        mov [start_year],ax

        mov ax,kDriverQueryAX           ; a copy already resident?
        mov bx,kDriverQueryBX
        mov cx,kDriverQueryCX
        int kPresenceInterrupt
        cmp ax,kDriverReplyAX
        je .twice
        les bx,[cs:request]

        xor ax,ax
        mov ds,ax
        cli
        mov ax,[21h*4]
        mov [cs:old_int21],ax
        mov ax,[21h*4+2]
        mov [cs:old_int21+2],ax
        mov ax,[kPresenceInterrupt*4]
        mov [cs:old_int14],ax
        mov ax,[kPresenceInterrupt*4+2]
        mov [cs:old_int14+2],ax
        mov ax,[kSetYearInterrupt*4]
        mov [cs:old_int81],ax
        mov ax,[kSetYearInterrupt*4+2]
        mov [cs:old_int81+2],ax
        mov word [21h*4],int21
        mov [21h*4+2],cs
        mov word [kPresenceInterrupt*4],int14
        mov [kPresenceInterrupt*4+2],cs
        mov word [kSetYearInterrupt*4],int81
        mov [kSetYearInterrupt*4+2],cs
        mov word [kYearAamInterrupt*4],int82
        mov [kYearAamInterrupt*4+2],cs
        mov word [kYearAdd1900Interrupt*4],int83
        mov [kYearAdd1900Interrupt*4+2],cs
        mov word [kBiosDateInterrupt*4],int84
        mov [kBiosDateInterrupt*4+2],cs
        mov word [kYearDiv10Interrupt*4],int85
        mov [kYearDiv10Interrupt*4+2],cs
        sti
        push cs
        pop ds

        mov dx,loaded_text
        call print
        mov ax,[start_year]
        call print_number
        mov dx,dash_text
        call print
        mov ax,[start_year]
        add ax,99
        call print_number
        mov dx,bytes_text
        call print
        mov ax,resident_end
        call print_number
        mov dx,resident_text
        call print

        mov word [es:bx+0Eh],resident_end
        mov [es:bx+10h],cs
        mov word [es:bx+3],0100h        ; done
        ret

.twice:
        mov dx,twice_text
        call print
        jmp .refuse
.bad_year:
        mov dx,bad_text
        call print
        mov dx,bad_year_text
        call print
        mov dx,bad_end_text
        call print
.refuse:                                ; nothing hooked, nothing kept
        les bx,[cs:request]
        mov word [attributes],0         ; a block device with no units: DOS links nothing
        mov byte [es:bx+0Dh],0
        mov word [es:bx+0Eh],0
        mov [es:bx+10h],cs
        mov word [es:bx+3],810Ch        ; error, done, general failure
        ret

; DS:SI = the DEVICE= line: the driver's path, then the year. Out: AX = the year (the default
; when the line names none), CF set when the text there is no year from 100 to 9900; the text
; is then copied for the message.
read_year:
        call skip_blanks
.path:                                  ; the path, up to a blank or the end
        lodsb
        call is_end
        je .no_year
        cmp al,' '
        je .after_path
        cmp al,9
        je .after_path
        jmp .path
.after_path:
        call skip_blanks
        mov al,[si]
        call is_end
        je .no_year
        push si
        READ_YEAR_DIGITS .bad
        call skip_blanks
        mov al,[si]
        call is_end
        jne .bad
        jcxz .bad
        CHECK_YEAR_RANGE .bad
        pop si
        mov ax,dx
        clc
        ret
.no_year:
        mov ax,kDriverDefaultYear
        clc
        ret
.bad:                                   ; the year's text, up to 16 characters, for the message
        pop si
        mov di,bad_year_text
        mov cx,16
.copy:
        lodsb
        call is_end
        je .copied
        cmp al,'$'
        je .copied
        mov [cs:di],al
        inc di
        loop .copy
.copied:                                ; without the blanks some DOS versions leave at the end
        cmp di,bad_year_text
        je .ended
        cmp byte [cs:di-1],' '
        jne .ended
        dec di
        jmp .copied
.ended:
        mov byte [cs:di],'$'
        stc
        ret

        SKIP_BLANKS_ROUTINE

; ZF set when AL ends the line (CR, LF, NUL or Ctrl-Z).
is_end:
        cmp al,13
        je .yes
        cmp al,10
        je .yes
        cmp al,0
        je .yes
        cmp al,1Ah
.yes:
        ret

print:                                  ; DS:DX = a text ended by '$'
        push ax
        mov ah,9
        int 21h
        pop ax
        ret

        PRINT_NUMBER_ROUTINE

loaded_text     db 'TOLVN.SYS: years $'
dash_text       db '-$'
bytes_text      db ', $'
resident_text   db ' bytes resident', 13, 10, '$'
twice_text      db 'TOLVN.SYS: already loaded, not loaded again', 13, 10, '$'
bad_text        db 'TOLVN.SYS: bad start year "$'
bad_end_text    db '" (100 to 9900), not loaded', 13, 10, '$'
bad_year_text   times 17 db '$'
