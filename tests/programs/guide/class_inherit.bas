CLASS Animal
  PUBLIC
  Legs AS INTEGER
  VIRTUAL FUNCTION Sound$
  SUB Describe
END CLASS

CLASS Dog PUBLIC Animal
  PUBLIC
  FUNCTION Sound$
END CLASS

FUNCTION Animal.Sound$
  Sound$ = "..."
END FUNCTION

SUB Animal.Describe
  PRINT Legs; "legs, says "; Sound$
END SUB

FUNCTION Dog.Sound$
  Sound$ = "Wuff"
END FUNCTION

DIM Fish AS Animal
DIM Rex AS Dog
Rex.Legs = 4
Fish.Describe
Rex.Describe
DIM Pet AS POINTER TO Animal
ALLOCATE Pet AS Dog
Pet.Describe
ERASE Pet
