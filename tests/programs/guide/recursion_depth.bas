DECLARE FUNCTION Depth% (N%)
PRINT Depth%(100)
PRINT Depth%(1000)
END

FUNCTION Depth% (N%)
  IF N% = 0 THEN Depth% = 0 ELSE Depth% = 1 + Depth%(N% - 1)
END FUNCTION
