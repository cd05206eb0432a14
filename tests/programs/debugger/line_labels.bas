' A numbered program: break, delete and list take its line numbers,
' and a number no line carries stays a line of the file.
10 PRINT "start"
20 FOR I = 1 TO 2
30   PRINT I
40 NEXT I
50 GOSUB 1280
60 END
1280 PRINT "in 1280"
1290 RETURN
