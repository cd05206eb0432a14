' PRINT items: numbers get a sign place and a trailing blank, a comma pads
' an item to 14 characters (the item after the last comma too), a
' semicolon joins, and a trailing separator keeps the line open.
PRINT 5
PRINT -5
PRINT "a"
PRINT 1, 2
PRINT "a"; "b", 3
PRINT 1 + 2
X = 2.5
I% = 7
PRINT X; I%; X * I%
PRINT "abcdefghijklmnopq", "x"
PRINT 1;
PRINT 2,
PRINT 3
PRINT
PRINT 1 / 3; 100; 1E+15; .01; 123456789012345678#
PRINT "a" "b"
