' print and set of each kind of variable: numbers, strings, fixed strings,
' array elements, records and record members.
TYPE Point
  X AS INTEGER
  Y AS DOUBLE
  Label AS STRING * 4
END TYPE
DIM P AS Point
DIM Grid(1 TO 3, 0 TO 1) AS LONG
DIM Names$(2)
DIM Path(2) AS Point
P.X = 3: P.Y = 1.5: P.Label = "ab"
Grid(2, 1) = 70000
Names$(1) = "eins"
Path(1).Y = -2
I% = 2
PRINT "done"; P.X; Grid(2, 1)
