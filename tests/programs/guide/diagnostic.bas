Total = 1
PRINT (Total + 2
