INPUT "Three"; A, B$, C
PRINT A; B$; C
