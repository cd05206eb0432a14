CLASS Account
  PRIVATE
  Balance AS DOUBLE
  PUBLIC
  Owner AS STRING * 10
  SUB CONSTRUCTOR
  SUB Deposit (Amount AS DOUBLE)
  FUNCTION Total AS DOUBLE
END CLASS

SUB Account.CONSTRUCTOR
  Balance = 100
END SUB

SUB Account.Deposit (Amount AS DOUBLE)
  Balance = Balance + Amount
END SUB

FUNCTION Account.Total AS DOUBLE
  Total = Balance
END FUNCTION

DIM Mine AS Account
Mine.Owner = "Anna"
Mine.Deposit 25.5
PRINT RTRIM$(Mine.Owner); Mine.Total
