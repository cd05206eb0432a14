' A line that does not fit is asked for again with the fixed message.
INPUT "Number"; N%
PRINT N%
INPUT "Two numbers"; A, B
PRINT A; B
