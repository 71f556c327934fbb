; A resident set-date hook of a clock keeper or logger: it lets INT 21h AH=2Bh go on to the
; handler below it and keeps the caller's CX after DOS answered. A program that sets 1903 from
; a typed "03" has it kept as 1903 while DOS, through the clock driver, took 2003, unless the
; driver hands the year it set back in CX (TOLVN.SYS does). Only Deep Scan reports it: the
; same hook is right for a caller that hands DOS a full year.
        org 100h
hook:
        cmp ah,2Bh
        jne .pass
        pushf
        call far [cs:old_int21]
        mov [cs:kept_year],cx
        iret
.pass:
        jmp far [cs:old_int21]

old_int21       dd 0
kept_year       dw 0
