' DEF FN in its single-line and block forms, EXIT DEF, a string result, and
' a DEF FN declared before its definition.
DECLARE FUNCTION FNLater% (A%)
DEF FNHyp# (A#, B#) = (A# * A# + B# * B#) ^ .5
DEF FNJoin$ (A$, B$) = A$ + "-" + B$
DEF FNClamp% (V%, Lo%, Hi%)
  FNClamp% = V%
  IF V% < Lo% THEN FNClamp% = Lo%: EXIT DEF
  IF V% > Hi% THEN FNClamp% = Hi%
END DEF
PRINT FNHyp#(3, 4); FNJoin$("left", "right"); FNLater%(20)
FOR I% = -2 TO 12 STEP 7: PRINT FNClamp%(I%, 0, 10); : NEXT
PRINT
X% = 3: PRINT FNClamp%(X%, 5, 9); X%
DEF FNLater% (A%) = A% \ 3
