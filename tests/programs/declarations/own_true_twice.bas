' Defining the host's TRUE once is quiet; defining it again is a redefinition.
CONST TRUE = -1
CONST TRUE = -2
PRINT TRUE
