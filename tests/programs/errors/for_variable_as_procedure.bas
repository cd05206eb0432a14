' A FOR variable named like an undeclared procedure: the error must not
' take the variable away from the loop around it.
FOR I = 1 TO 3
  I 5
NEXT I
