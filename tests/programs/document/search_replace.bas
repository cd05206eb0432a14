' Search and replace in a document opened with --document: plain text,
' whole words, case, regular expressions with groups, backward search and
' REPEATSEARCH. Characters that Windows-1252 lacks (an arrow, omega, a cup)
' read as "?" in BASIC strings but stay in the document untouched, even in
' text that is replaced around them.
PRINT "found:"; SEARCH("EUR")
REPEATSEARCH
PRINT "again at column"; GETCURSORXPOS()
GOTOENDOFPARAGR 1
PRINT "rest of the line: [" + GETSELECTEDTEXT() + "]"
GOTOSTARTOFPARAGR 1
PRINT "the line: [" + GETSELECTEDTEXT() + "]"
GOTOSTARTOFDOC
PRINT "replaced:"; REPLACE("EUR", CHR$(128), 0, 1, 1, 0, 0, 1)
' A regular expression with groups: telephone numbers rewritten.
PRINT "numbers:"; REPLACE("(\d{3})-(\d{4})", "($1) $2", 0, 0, 0, 1, 0, 1)
' Not case-sensitive: both spellings of the word.
PRINT "cafes:"; REPLACE("café", "Bistro", 0, 0, 1, 0, 0, 1)
' Backward from the end: the last digit.
GOTOENDOFDOC
PRINT "backward:"; SEARCH("[0-9]", 1, 0, 0, 1)
PRINT "[" + GETSELECTEDTEXT() + "]"
' No match: 0, and the selection stays.
PRINT "none:"; SEARCH("zebra")
PRINT "[" + GETSELECTEDTEXT() + "]"
' A pattern that does not compile is an error the program can trap.
ON ERROR GOTO Bad
PRINT SEARCH("(unclosed", 0, 0, 0, 1)
' Saved, the file holds the characters as UTF-8: the arrow is 3 bytes.
PRINT "saved:"; SAVEFILEAS("replaced.txt")
OPEN "I", #1, "replaced.txt"
LINE INPUT #1, L$
CLOSE #1
PRINT "bytes of line 1:"; LEN(L$)
END
Bad:
PRINT "error"; ERR
RESUME NEXT
