' Calls into a small shared library that the tests build: every argument
' kind, both argument orders and every result convention.
DECLARE FUNCTION fixture_sub16% LIB "libmirel_native_fixture.so" CDECL (BYVAL A%, BYVAL B%)
DECLARE FUNCTION fixture_minus% LIB "libmirel_native_fixture.so" (BYVAL A%, BYVAL B%)
DECLARE FUNCTION fixture_scale# LIB "libmirel_native_fixture.so" CDECL (BYVAL X#, BYVAL F%, BYVAL O&)
DECLARE FUNCTION fixture_half# LIB "libmirel_native_fixture.so" PASCAL (BYVAL X#)
DECLARE SUB fixture_bump LIB "libmirel_native_fixture.so" CDECL (I%, L&, D#)
DECLARE FUNCTION fixture_length& LIB "libmirel_native_fixture.so" (T$)
DECLARE SUB fixture_upper LIB "libmirel_native_fixture.so" (T$)
DECLARE FUNCTION fixture_greeting$ LIB "libmirel_native_fixture.so" CDECL ()
DECLARE FUNCTION fixture_answer& LIB "libmirel_native_fixture.so" ()
PRINT fixture_sub16(10, 3); fixture_minus(10, 3)
PRINT fixture_scale(2.25, 3, -70000)
PRINT fixture_half(9)
I% = 41: L& = 21: D# = 1
fixture_bump I%, L&, D#
PRINT I%; L&; D#
T$ = "klein"
PRINT fixture_length(T$)
fixture_upper T$
PRINT T$
PRINT fixture_greeting
PRINT fixture_answer
