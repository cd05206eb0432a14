' Records of classes made by ALLOCATE get their table and constructor;
' ERASE of the pointer (DISPOSE) runs the destructor before the block goes.
CLASS Account
  PUBLIC
  balance AS LONG
  SUB CONSTRUCTOR
  SUB DESTRUCTOR
  SUB Report
END CLASS

CLASS Savings PUBLIC Account
  PUBLIC
  rate AS INTEGER
  SUB CONSTRUCTOR
  SUB DESTRUCTOR
  SUB Report
END CLASS

SUB Account.CONSTRUCTOR
  balance = 100
  PRINT "open account"
END SUB
SUB Account.DESTRUCTOR
  PRINT "close account"
END SUB
SUB Account.Report
  PRINT "account"; balance
END SUB
SUB Savings.CONSTRUCTOR
  rate = 3
  PRINT "open savings"
END SUB
SUB Savings.DESTRUCTOR
  PRINT "close savings"
END SUB
SUB Savings.Report
  PRINT "savings"; balance; "at"; rate
END SUB

DIM a AS POINTER TO Account
ALLOCATE a
a.balance = a.balance + 5
a.Report
ERASE a
PRINT "-- derived through a base pointer"
ALLOCATE a AS Savings
a.Report
ERASE a
PRINT "end"
