' --lang en: a run-time error in English.
DIM A(3)
A(5) = 1
