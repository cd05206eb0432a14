' The debugger at module level: breakpoints, print, set, list.
X = 1
Y$ = "hi": Z% = 2: L& = 70000
FOR I = 1 TO 3
  X = X * 2
  PRINT X
NEXT
PRINT Y$; Z%; L&
PRINT "end"
