CLASS Temperature
  PUBLIC
  Celsius AS DOUBLE
  Fahrenheit AS DOUBLE
  Reads AS INTEGER
  SUB GET
  SUB SET
END CLASS

SUB Temperature.GET
  Reads = Reads + 1
END SUB

SUB Temperature.SET
  Fahrenheit = Celsius * 9 / 5 + 32
END SUB

DIM T AS Temperature
T.Celsius = 25
PRINT T.Fahrenheit
T.Celsius = 100
PRINT T.Fahrenheit; T.Reads
