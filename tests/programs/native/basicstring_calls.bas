' MRSTRING arguments and results (AS BASICSTRING) for libraries written for
' MirelBASIC, and an omitted OPTIONAL argument arriving as a null pointer.
DECLARE FUNCTION fixture_make_string LIB "libmirel_native_fixture.so" CDECL () AS BASICSTRING
DECLARE FUNCTION fixture_string_length& LIB "libmirel_native_fixture.so" CDECL (S AS BASICSTRING)
DECLARE FUNCTION fixture_is_null& LIB "libmirel_native_fixture.so" CDECL (OPTIONAL I%)
A$ = fixture_make_string
PRINT A$; fixture_string_length(A$); fixture_is_null; fixture_is_null(5)
