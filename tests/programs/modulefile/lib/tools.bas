' A LIBRARY module of the module-file tests: procedures only.
SUB Greet(N$)
  PRINT "Hallo, "; N$
END SUB
FUNCTION Twice(X)
  Twice = X * 2
END FUNCTION
