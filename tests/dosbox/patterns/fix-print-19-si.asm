; A literal "19" printed after the year minus 1900 in si: subtract 2000 and print "20".
        mov ah,2Ah
        int 21h
        mov si,cx
%ifdef FIXED
        sub si,strict word 2000
        mov dl,'2'
%else
        sub si,strict word 1900
        mov dl,'1'
%endif
        mov ah,02h
        int 21h
%ifdef FIXED
        mov dl,'0'
%else
        mov dl,'9'
%endif
        int 21h
        ret
