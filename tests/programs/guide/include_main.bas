' $INCLUDE: 'lib/defs.bi'
PRINT Greeting; Answer
