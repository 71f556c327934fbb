; After "jnc", mov ch,19h is the fallback for a dead clock: it must stay.
        mov ah,04h
        int 1Ah
        jnc .ok
        mov ch,19h
.ok:    ret
