; A file's year from a directory entry (date word at DTA+18h): the top seven bits plus 80,
; split by AAM without a modulo, so a file of 2001 shows ":1".
        mov ax,[0098h]
        mov cl,9
        shr ax,cl
        add ax,80
        aam
        add ax,3030h
        ret
