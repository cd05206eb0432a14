' Sorting a LONG array of 16000 pseudo-random values: quicksort with an
' explicit stack of ranges, short ranges finished by insertion sort; 24
' rounds on fresh values. Prints whether every round came out in order and
' a checksum of sampled elements.
N% = 16000
DIM A&(N%), LO%(64), HI%(64)
S& = 12345
Z& = 0
OK% = -1
FOR R% = 1 TO 24
  FOR I% = 1 TO N%
    S& = (S& * 75 + 74) MOD 65537
    A&(I%) = S&
  NEXT
  T% = 1: LO%(1) = 1: HI%(1) = N%
  DO WHILE T% > 0
    L% = LO%(T%): H% = HI%(T%): T% = T% - 1
    IF H% - L% < 16 THEN
      FOR I% = L% + 1 TO H%
        V& = A&(I%)
        J% = I% - 1
        DO WHILE J% >= L%
          IF A&(J%) <= V& THEN EXIT DO
          A&(J% + 1) = A&(J%)
          J% = J% - 1
        LOOP
        A&(J% + 1) = V&
      NEXT
    ELSE
      P& = A&((L% + H%) \ 2)
      I% = L%: J% = H%
      DO WHILE I% <= J%
        DO WHILE A&(I%) < P&: I% = I% + 1: LOOP
        DO WHILE A&(J%) > P&: J% = J% - 1: LOOP
        IF I% <= J% THEN
          V& = A&(I%): A&(I%) = A&(J%): A&(J%) = V&
          I% = I% + 1: J% = J% - 1
        END IF
      LOOP
      IF L% < J% THEN T% = T% + 1: LO%(T%) = L%: HI%(T%) = J%
      IF I% < H% THEN T% = T% + 1: LO%(T%) = I%: HI%(T%) = H%
    END IF
  LOOP
  FOR I% = 2 TO N%
    IF A&(I% - 1) > A&(I%) THEN OK% = 0
  NEXT
  FOR I% = 1 TO N% STEP 997
    Z& = (Z& * 31 + A&(I%)) MOD 1000003
  NEXT
NEXT
PRINT OK%; Z&
