FOR N = 1 TO 3
  IF N = 1 THEN PRINT "one" ELSE PRINT "not one"
  IF N = 2 THEN
    PRINT "two"
  ELSEIF N = 3 THEN
    PRINT "three"
  ELSE
    PRINT "something else"
  END IF
NEXT
