' DATE$, TIME$ and TIMER: the layouts (the values are the clock's).
D$ = DATE$: T$ = TIME$
PRINT "DATE$ length", LEN(D$)
PRINT "DATE$ hyphens", MID$(D$, 3, 1); MID$(D$, 6, 1)
PRINT "month digits", INSTR("0123456789", MID$(D$, 1, 1)) > 0
PRINT "year 19xx/20xx", LEFT$(RIGHT$(D$, 4), 2) = "20" OR LEFT$(RIGHT$(D$, 4), 2) = "19"
PRINT "TIME$ length", LEN(T$)
PRINT "TIME$ colons", MID$(T$, 3, 1); MID$(T$, 6, 1)
S = TIMER
PRINT "TIMER range", S >= 0 AND S < 86400
PRINT "TIMER is TIME$", ABS(S - ((ASC(T$) - 48) * 36000 + (ASC(MID$(T$, 2)) - 48) * 3600 + (ASC(MID$(T$, 4)) - 48) * 600 + (ASC(MID$(T$, 5)) - 48) * 60 + (ASC(MID$(T$, 7)) - 48) * 10 + ASC(MID$(T$, 8)) - 48)) < 3
