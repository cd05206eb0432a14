' The sieve of the shared bench at the largest size an INTEGER array allows
' (32000 elements of 2 bytes, below the 65000-byte element limit), repeated
' 188 times: about the element passes of three sieves over 2,000,000.
N& = 32000
DIM F%(N&)
FOR R% = 1 TO 188
  C& = 0
  FOR I& = 2 TO N&: F%(I&) = 0: NEXT
  FOR I& = 2 TO N&
    IF F%(I&) = 0 THEN
      C& = C& + 1
      J& = I& + I&
      DO WHILE J& <= N&
        F%(J&) = 1
        J& = J& + I&
      LOOP
    END IF
  NEXT
NEXT
PRINT C&
