' $LIBRARY: 'nowhere'
PRINT "never printed"
