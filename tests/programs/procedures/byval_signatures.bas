' By-value and by-reference parameters of every type in every mix.
SUB S1 (BYVAL A%)
  PRINT "S1"; A%
  A% = 99
END SUB
SUB S2 (BYVAL A&, B%)
  PRINT "S2"; A&; B%
  B% = B% + 1
END SUB
SUB S3 (A#, BYVAL B#, BYVAL C%)
  PRINT "S3"; A#; B#; C%
  B# = 0: C% = 0: A# = A# * 2
END SUB
SUB S4 (BYVAL A$, B$, BYVAL C&)
  PRINT "S4 "; A$; " "; B$; C&
  A$ = "changed": B$ = B$ + "!"
END SUB
FUNCTION F5# (BYVAL A%, BYVAL B#, BYVAL C$, D%)
  F5# = A% + B# + ASC(C$) + D%
  D% = -1
END FUNCTION
DEF FNMix$ (A$, N%) = A$ + A$ + CHR$(48 + N%)
DEF FNArea# (W#, H%) = W# * H%
X% = 7: L& = 100000: D# = 1.5: T$ = "text"
S1 X%: PRINT X%
S2 L&, X%: PRINT X%
S3 D#, D# + 1, X%: PRINT D#; X%
S4 T$, T$, L&: PRINT T$
S4 "lit" + "eral", T$, 5: PRINT T$
PRINT F5#(1, 2.5, "abc", X%); X%
PRINT FNMix$("ab", 3); FNArea#(2.5, 4)
' The stack is as it was: a loop of by-value calls does not drift.
FOR I% = 1 TO 2000
  Y# = F5#(I%, 1, "x", X%)
NEXT
PRINT Y#; I%
