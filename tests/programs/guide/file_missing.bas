ON ERROR GOTO Missing
OPEN "I", #1, "no such file.txt"
PRINT "opened"
CLOSE #1
Done:
END

Missing:
  PRINT "error"; ERR; "in line"; ERL
  RESUME Done
