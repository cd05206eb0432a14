DECLARE SUB Report ()
Count = 4
Report

SUB Report ()
  SHARED Count
  PRINT "Count is"; Count
END SUB
