' The first program: a greeting and a little arithmetic.
PRINT "Hallo, MirelBASIC!"
PRINT "1 + 2 ="; 1 + 2
