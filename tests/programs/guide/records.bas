TYPE Point
  X AS INTEGER
  Y AS INTEGER
END TYPE
TYPE Shape
  Title AS STRING * 8
  Corner AS Point
  Size AS DOUBLE
END TYPE
DECLARE SUB Show (S AS Shape)

DIM Box AS Shape
Box.Title = "Box"
Box.Corner.X = 10
Box.Corner.Y = 20
Box.Size = 2.5
Show Box
DIM Many(1 TO 3) AS Point
Many(2).X = 7
PRINT Many(2).X; Many(1).X

SUB Show (S AS Shape)
  PRINT RTRIM$(S.Title); S.Corner.X; S.Corner.Y; S.Size
END SUB
