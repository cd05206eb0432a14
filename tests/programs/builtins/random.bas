' RND and RANDOMIZE: the exact sequence of a seed, as the drawn numbers
' 0 .. 32767 (RND * 32767) and as RND itself.
PRINT "first draws"; RND * 32767; RND * 32767; RND * 32767
PRINT "RND(0) repeats"; RND(0) * 32767; RND(0) * 32767
PRINT "RND(-3) twice"; RND(-3) * 32767; RND(-3) * 32767
PRINT "then"; RND * 32767; RND * 32767; RND(1) * 32767
RANDOMIZE 5
PRINT "RANDOMIZE 5"; RND * 32767; RND * 32767
PRINT "RND(-5)"; RND(-5) * 32767; RND(-5) * 32767
RANDOMIZE 42
FOR I% = 1 TO 5
  PRINT RND
NEXT I%
RANDOMIZE 32772
PRINT "RANDOMIZE 32772"; RND * 32767
' The clock seeds when there is no seed: only the range is known.
RANDOMIZE
X = RND
PRINT "clock seed in range"; X >= 0 AND X <= 1
