' RESUME NEXT after an error in the test of an IF or the selector of a
' SELECT CASE goes on after the whole IF or SELECT.
ON ERROR GOTO Handler
Z = 0
IF 1 / Z THEN PRINT "then part" ELSE PRINT "else part"
PRINT "after the single-line IF"
IF 1 / Z > 0 THEN
  PRINT "then block"
ELSEIF 1 / Z < 0 THEN
  PRINT "elseif block"
ELSE
  PRINT "else block"
END IF
PRINT "after the block IF"
A = 1
IF A = 2 THEN
  PRINT "no"
ELSEIF 1 / Z THEN
  PRINT "elseif block"
END IF
PRINT "after the failing ELSEIF"
SELECT CASE 1 / Z
  CASE 1
    PRINT "case 1"
  CASE ELSE
    PRINT "case else"
END SELECT
PRINT "after the numeric SELECT"
SELECT CASE MID$("abc", 1 / Z, 1)
  CASE "a"
    PRINT "case a"
END SELECT
PRINT "after the string SELECT"
SELECT CASE 2
  CASE 1 / Z
    PRINT "no"
  CASE 2
    PRINT "a failing CASE item is no match"
END SELECT
IF A = 1 THEN PRINT 1 / Z ELSE PRINT "else part"
PRINT "after a failing THEN part"
END
Handler:
PRINT "error"; ERR; "in line"; ERL
RESUME NEXT
