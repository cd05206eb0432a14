' Methods with parameters and results, called on objects and through pointers.
CLASS Acc
  PUBLIC
  total AS LONG
  SUB Add (n AS LONG)
  FUNCTION Value& ()
  FUNCTION Twice& (k AS LONG)
END CLASS
SUB Acc.Add (n AS LONG)
  total = total + n
END SUB
FUNCTION Acc.Value& ()
  Value& = total
END FUNCTION
FUNCTION Acc.Twice& (k AS LONG)
  Twice& = 2 * k + Value&()
END FUNCTION
DIM a AS Acc
a.Add 5
CALL a.Add(7)
PRINT a.Value&(); a.Twice&(10)
DIM p AS POINTER TO Acc
ALLOCATE p
p.Add 3
PRINT p.Value&() + a.Value&()
ERASE p
