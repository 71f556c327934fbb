; 81 2E: sub word [076Ch],31B2h, the address being 076Ch: no register holds a year.
        sub word [076Ch],strict word 31B2h
        db 0B4h,02h,0CDh,21h,0B2h,39h,0CDh,21h
        ret
