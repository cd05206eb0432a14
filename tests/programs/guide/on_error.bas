ON ERROR GOTO Handler
Zero = 0
X = 1 / Zero
PRINT "after the division"
ERROR 62
PRINT "after ERROR 62"
END

Handler:
  PRINT "error"; ERR; "in line"; ERL
  RESUME NEXT
