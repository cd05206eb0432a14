' Declarations that are never called are not linked: neither a function
' the library lacks nor a library that does not exist stops the program.
DECLARE FUNCTION nosuchfunc& LIB "libc.so.6" (BYVAL N AS LONG)
DECLARE SUB Nothing LIB "libnot-there.so" ()
DECLARE FUNCTION strlen& CDECL LIB "libc.so.6" (BYVAL S AS STRING)
PRINT "x"; strlen("four")
