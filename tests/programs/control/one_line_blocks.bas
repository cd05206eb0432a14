' Block statements separated by colons on one line, also as the first
' statement of the line.
DO: I = I + 1: LOOP UNTIL I = 3: PRINT "DO UNTIL"; I
DO: I = I - 1: LOOP WHILE I > 0: PRINT "DO WHILE"; I
DO: I = I + 1: IF I = 4 THEN EXIT DO
LOOP: PRINT "EXIT DO"; I
WHILE I < 6: I = I + 1: WEND: PRINT "WEND"; I
FOR J = 1 TO 3: PRINT J;: NEXT J: PRINT
FOR J = 1 TO 2: FOR K = 1 TO 2: PRINT J * 10 + K;: NEXT: NEXT: PRINT
SELECT CASE I: CASE 6: PRINT "six": CASE ELSE: PRINT "other": END SELECT
IF I = 6 THEN
  PRINT "then"
ELSE: PRINT "else"
END IF
IF I = 5 THEN
  PRINT "then"
ELSE: PRINT "else"
END IF
Start: PRINT "label"
IF I < 7 THEN I = I + 1: GOTO Start
