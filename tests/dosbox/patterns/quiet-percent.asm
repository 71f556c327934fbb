; A percentage: multiplied by 100 and divided by 100 again, not a year.
        imul ax,ax,100
        add ax,bx
        mov bl,100
        div bl
        ret
