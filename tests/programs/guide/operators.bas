PRINT 7 + 2 * 3, (7 + 2) * 3, 2 ^ 10
PRINT 7 / 2, 7 \ 2, 7 MOD 2, -7 MOD 2
PRINT "Mirel" + "BASIC"
PRINT 3 = 3, 3 <> 3, "abc" < "abd"
PRINT NOT 0, 6 AND 3, 6 OR 3, 6 XOR 3
PRINT 2 < 3 AND 3 < 4
PRINT &HFF, &O17
