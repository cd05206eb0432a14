TYPE Point
  X AS INTEGER
  Y AS INTEGER
END TYPE
DIM A AS Point, B AS Point
A.X = 1: A.Y = 2
B.X = A.X: B.Y = A.Y ' a record is copied member by member
PRINT B.X; B.Y
