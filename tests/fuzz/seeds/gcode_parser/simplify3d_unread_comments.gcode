; tool a
; layer 3, Z
; feature outer
