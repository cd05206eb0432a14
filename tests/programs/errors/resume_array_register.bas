' An error while an element is reached (a subscript out of range, a
' subscript that fails as it is computed) leaves no array reference open:
' after RESUME the next elements are the ones named, and no string is lost.
DIM IA%(0 TO 10), SA$(0 TO 5)
ON ERROR GOTO H
IA%(-1) = 255
A% = 2: IA%((A% AND 7)) = 5
SA$((A% AND 7)) = "abc"
PRINT IA%(2); IA%(3); SA$(2)
D = 0
IA%(1 / D) = 5
IA%(4) = 6: SA$(4) = "def"
PRINT IA%(4); SA$(4)
FOR I = 1 TO 100000
  IA%(-1) = 1
  SA$((A% AND 7)) = "x" + STR$(I MOD 10)
NEXT
PRINT SA$(2)
END
H:
N = N + 1
IF N <= 3 THEN PRINT "error"; ERR
RESUME NEXT
