' Runs from its module file: the same output as from the source.
Total = 0
FOR I = 1 TO 5
  Total = Total + I * I
NEXT
Name$ = "Quadrat" + "summe"
SELECT CASE Total
CASE IS > 50: PRINT Name$; Total
CASE ELSE: PRINT "zu klein"
END SELECT
PRINT USING "###.##"; Total / 7
