' Fields converted by the type of their variables.
INPUT "Name, age"; N$, A%
PRINT "["; N$; "]"; A%
INPUT "As written: ", X#, L&
PRINT X#; L&
INPUT ; Q$, R$
PRINT "["; Q$; "] ["; R$; "]"
INPUT E#
PRINT E#
