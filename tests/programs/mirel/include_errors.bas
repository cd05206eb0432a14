' A diagnostic inside an INCLUDE file names that file and its own line.
PRINT 1
' $INCLUDE: 'include_errors.inc'
PRINT 3 +
