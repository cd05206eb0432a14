' --lang en: the same diagnostics and notes in English.
PRITN 1
DO
  PRINT 2
