' $LIBRARY: 'counter'
COMMON SHARED /Totals/ Count AS INTEGER
DECLARE SUB Bump ()
Count = 40
Bump
Bump
PRINT "Count is"; Count
