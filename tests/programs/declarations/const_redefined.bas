' A constant defined again takes the new value from there on, with a
' warning; its name is not replaced while it is being defined.
CONST LIMIT = 10
PRINT LIMIT
CONST LIMIT = LIMIT * 2
PRINT LIMIT
CONST LIMIT = "none"
PRINT LIMIT
