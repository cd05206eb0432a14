' A comment starts with an apostrophe or REM.
REM Statements go one to a line, or several separated by colons.
PRINT "one": PRINT "two"
10 PRINT "a line with a number label"
Done: PRINT "a line with a name label"
END
PRINT "never printed"
