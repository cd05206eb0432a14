' The bytes a PRINT # line leaves in a file: the line, then CR CR LF.
OPEN "O", #1, "bytes.txt"
PRINT #1, "A"
PRINT LOF(1)
PRINT #1, "BC";
PRINT LOF(1)
PRINT #1, 5
PRINT LOF(1)
PRINT #1,
PRINT LOF(1)
CLOSE #1
' Reading skips every CR: the lines come back as they were printed.
OPEN "I", #1, "bytes.txt"
DO WHILE NOT EOF(1)
  LINE INPUT #1, L$
  PRINT "["; L$; "]"
LOOP
CLOSE #1
' Binary images of numbers keep their exact bytes.
OPEN "O", #2, "numbers.bin"
PRINT #2, MKL$(-2); MKD$(0.1);
PRINT LOF(2)
CLOSE #2
PRINT CVI(MKI$(-2)); CVL(MKL$(70000)); CVD(MKD$(1 / 3)) = 1 / 3; CVS(MKS$(0.5))
