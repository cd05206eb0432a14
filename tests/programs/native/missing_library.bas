DECLARE SUB Nothing LIB "libnot-there.so" ()
PRINT "never printed"
Nothing
