' TAB moves to a column (nothing when the line is already past it), SPC
' prints blanks, and STR prints into a nested statement while the outer
' PRINT is open.
PRINT TAB(5); "x"
PRINT "abcde"; TAB(3); "y"
PRINT "a"; SPC(3); "b"
PRINT "<"; STR(1.5); ">"; STR(-2); "|"
PRINT "n", STR(2), "m"
