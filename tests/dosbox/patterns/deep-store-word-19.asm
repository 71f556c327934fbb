; "19" stored in front of the year's digits in a text buffer.
        mov word [0200h],'19'
        ret
