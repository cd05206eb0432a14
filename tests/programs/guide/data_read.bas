FOR I = 1 TO 3
  READ Fruit$, Price
  PRINT Fruit$; Price
NEXT
RESTORE Prices
READ First$
PRINT "again: "; First$
Prices:
DATA Apfel, 0.5, "Birne, gelb", 0.75
DATA Kiwi, 0.3
