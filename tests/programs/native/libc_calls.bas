' Functions of the C library, found by their lower-case names.
DECLARE FUNCTION strlen& LIB "libc.so.6" (S$)
DECLARE FUNCTION atoi& LIB "libc.so.6" CDECL (BYVAL S$)
DECLARE FUNCTION abs& LIB "libc.so.6" CDECL (BYVAL N&)
PRINT strlen("hallo"); atoi("1234x"); abs(-77)
A$ = "Welt"
PRINT strlen(A$ + "!")
