DIM Total AS LONG, Title AS STRING, Ok AS INTEGER
CONST Rate = 19, Label = "VAT"
Total = 1234
Title = "Summe"
Ok = Total > 1000
PRINT Title; Total; Ok
PRINT Label; Rate; "%"
