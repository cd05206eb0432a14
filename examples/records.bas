' A small address book: a TYPE record, an array of records, DATA, and
' procedures with by-reference and by-value parameters.
TYPE Person
  Surname AS STRING * 12
  Age AS INTEGER
END TYPE
DECLARE SUB Load (Book() AS Person, Count%)
DECLARE FUNCTION Oldest% (Book() AS Person, BYVAL Count%)

DIM Book(1 TO 10) AS Person
Load Book(), Count%
PRINT Count%; "people, oldest: "; Book(Oldest%(Book(), Count%)).Surname

DATA Meier, 41, Schulz, 67, Wagner, 29, "*"

SUB Load (Book() AS Person, Count%)
  DO
    READ Surname$
    IF Surname$ = "*" THEN EXIT SUB
    Count% = Count% + 1
    Book(Count%).Surname = Surname$
    READ Book(Count%).Age
  LOOP
END SUB

FUNCTION Oldest% (Book() AS Person, BYVAL Count%)
  Best% = 1
  FOR I% = 2 TO Count%
    IF Book(I%).Age > Book(Best%).Age THEN Best% = I%
  NEXT
  Oldest% = Best%
END FUNCTION
