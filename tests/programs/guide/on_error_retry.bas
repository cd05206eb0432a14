Divisor = 0
ON ERROR GOTO Retry
PRINT 10 / Divisor
ON ERROR GOTO 0
PRINT "handler switched off"
END

Retry:
  Divisor = 4
  RESUME
