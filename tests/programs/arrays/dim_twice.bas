' DIM of an array that exists reports 8 at run time (in a loop).
FOR I% = 1 TO 2
  DIM A%(3)
  PRINT "dimensioned"; I%
NEXT
