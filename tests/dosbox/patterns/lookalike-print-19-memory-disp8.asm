; 81 6E: sub word [bp+6Ch],0B207h. The bytes read 81 6E 6C 07 B2 31 ... like the "19" pattern,
; but 6C is a displacement and no register holds a year.
        db 81h,6Eh,6Ch,07h,0B2h,31h,0B4h,02h,0CDh,21h,0B2h,39h,0CDh,21h
        ret
