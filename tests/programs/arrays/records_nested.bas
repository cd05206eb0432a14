' TYPE records nested and in arrays, with OPTION BASE 1 and TO bounds.
OPTION BASE 1
TYPE Point
  X AS INTEGER
  Y AS DOUBLE
  Tag AS STRING * 5
END TYPE
TYPE Segment
  A AS Point
  B AS Point
  Weight AS LONG
END TYPE
DIM S AS Segment, Pts(3) AS Point, Lines(0 TO 1, 2) AS Segment
S.A.X = 3: S.B.Y = 2.5: S.A.Tag = "abcdefg": S.Weight = 100000
PRINT S.A.X; S.B.Y; S.A.Tag; "|"; S.Weight
FOR I% = 1 TO 3
  Pts(I%).X = I% * 10
  Pts(I%).Tag = CHR$(64 + I%) + "x"
NEXT
FOR I% = 1 TO 3: PRINT Pts(I%).X; Pts(I%).Tag; "|": NEXT
Lines(1, 2).B.Tag = "end": Lines(0, 1).A.X = -5
PRINT Lines(1, 2).B.Tag; "|"; Lines(0, 1).A.X; Lines(1, 1).A.X
N% = 2
DIM Grid#(N%, 0 TO N% + 1)
Grid#(2, 3) = 7.25: Grid#(1, 0) = -1
PRINT Grid#(2, 3); Grid#(1, 0); Grid#(1, 1)
