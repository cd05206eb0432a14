' A program's own CONST TRUE hides the host's TRUE = 1.
CONST TRUE = -1
PRINT TRUE; FALSE
IF (1 = 1) = TRUE THEN PRINT "comparison equals TRUE"
