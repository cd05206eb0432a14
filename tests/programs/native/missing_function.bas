DECLARE SUB NoSuchFunction LIB "libc.so.6" ()
NoSuchFunction
