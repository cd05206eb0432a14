PRINT "before"
X$ = LEFT$("ABC", 0)
PRINT "not reached"
