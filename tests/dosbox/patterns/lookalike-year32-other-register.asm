; 32-bit year minus 1900 in ECX, but AL is loaded from DL: no fix.
        cpu 386
        sub ecx,1900
        mov al,dl
        aam
        ret
