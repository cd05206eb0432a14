' The screen text gathered since the last box is shown in the dialog once.
PRINT "Gathered line"
PRINT "Name";
INPUT "?"; N$
PRINT "Hello "; N$
PRINT "More text"
LINE INPUT "Line: "; L$
PRINT "["; L$; "]"
LINE INPUT L$
PRINT "["; L$; "]"
