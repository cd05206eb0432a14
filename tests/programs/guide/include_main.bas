' $INCLUDE: 'lib/defs.bas'
PRINT Greeting; Answer
