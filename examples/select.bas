' SELECT CASE over numbers and strings, and a GOSUB subroutine.
FOR I = 1 TO 6
  GOSUB Describe
NEXT I
END

Describe:
  SELECT CASE I
    CASE 1
      PRINT I; "is one"
    CASE 2 TO 4
      PRINT I; "is small"
    CASE IS > 5
      PRINT I; "is large"
    CASE ELSE
      PRINT I; "is five"
  END SELECT
  RETURN
