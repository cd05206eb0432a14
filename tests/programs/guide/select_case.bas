FOR Each = 1 TO 4
  READ Word$
  SELECT CASE Word$
  CASE "Apfel", "Birne"
    PRINT Word$; ": Obst"
  CASE "A" TO "M"
    PRINT Word$; ": A bis M"
  CASE IS > "T"
    PRINT Word$; ": nach T"
  CASE ELSE
    PRINT Word$; ": sonst"
  END SELECT
NEXT
DATA Birne, Kohl, Zwiebel, Salat
