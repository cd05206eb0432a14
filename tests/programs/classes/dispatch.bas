' Methods of a root class are virtual unless the program is compiled with
' --nonvirtual (dispatch.nonvirtual.args); VIRTUAL always makes them so.
CLASS Shape
  PUBLIC
  SUB Title
  VIRTUAL SUB Kind
  SUB Describe
END CLASS

CLASS Circle PUBLIC Shape
  PUBLIC
  SUB Title
  SUB Kind
  SUB Describe
END CLASS

SUB Shape.Title
  PRINT "shape";
END SUB
SUB Shape.Kind
  PRINT " (any kind)";
END SUB
SUB Shape.Describe
  Title
  Kind
  PRINT
END SUB
SUB Circle.Title
  PRINT "circle";
END SUB
SUB Circle.Kind
  PRINT " (round)";
END SUB
SUB Circle.Describe
  PRINT "a ";
  BASE.Describe
END SUB

DIM s AS Shape
DIM c AS Circle
s.Describe
c.Describe
DIM p AS POINTER TO Shape
ALLOCATE p AS Circle
p.Describe
p.Title
PRINT
ERASE p
