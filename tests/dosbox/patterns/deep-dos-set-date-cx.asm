; DOS set date from CX plus 1900: a typed two-digit year (wrong) or tm_year (right) alike,
; so only Deep Scan reports it.
        add cx,strict word 1900
        mov ah,2Bh
        int 21h
        ret
