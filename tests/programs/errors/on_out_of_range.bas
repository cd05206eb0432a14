' ON n GOTO with n outside 0..255 is error 5, also where 16 bits would wrap.
ON ERROR GOTO Handler
FOR Each = 1 TO 5
  IF Each = 1 THEN N = 1
  IF Each = 2 THEN N = 65537
  IF Each = 3 THEN N = 256
  IF Each = 4 THEN N = -1
  IF Each = 5 THEN N = 3
  ON N GOTO One, Two
  PRINT N; "continues after the table"
Back:
NEXT Each
END
One:
PRINT N; "went to One"
GOTO Back
Two:
PRINT N; "went to Two"
GOTO Back
Handler:
PRINT N; "error"; ERR
RESUME NEXT
