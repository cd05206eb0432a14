DEF FNSquare (X) = X * X
DEF FNLonger$ (A$, B$)
  IF LEN(A$) >= LEN(B$) THEN FNLonger$ = A$ ELSE FNLonger$ = B$
END DEF
PRINT FNSquare(12); FNLonger$("ab", "abc")
