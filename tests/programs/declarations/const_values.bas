' Numbers, strings and typed constants, and constants made of earlier ones.
CONST PI = 3.14159, GREETING = "Hallo", NAME$ = "Welt"
CONST COUNT% = 12.9, BIG& = 70000.5, THIRD# = 1 / 3
CONST TWOPI = 2 * PI, AREA = PI * 2 ^ 2
CONST SENTENCE = GREETING + ", " + NAME$ + "!"
PRINT PI; TWOPI; AREA
PRINT GREETING; " "; NAME$
PRINT SENTENCE
PRINT COUNT%; BIG&; THIRD#
PRINT COUNT% \ 5; -BIG& \ 7
CONST STEPS = 3 : FOR I = 1 TO 10 STEP STEPS : PRINT I; : NEXT I
PRINT
