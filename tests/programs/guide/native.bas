DECLARE FUNCTION strlen& LIB "libc.so.6" CDECL (BYVAL S$)
DECLARE FUNCTION atoi& LIB "libc.so.6" CDECL (BYVAL S$)
DECLARE FUNCTION labs& LIB "libc.so.6" CDECL (BYVAL N&)
PRINT strlen("MirelBASIC"); atoi("1234 Euro"); labs(-77)
