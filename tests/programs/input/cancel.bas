' The end of input cancels the dialog: the program stops quietly.
PRINT "Before"
INPUT "Number"; N
PRINT "not reached"
