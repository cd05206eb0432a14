' GET runs before a member of the object is read, SET after one was stored.
CLASS Gauge
  PUBLIC
  level AS INTEGER
  reads AS INTEGER
  SUB GET
  SUB SET
  SUB Show
END CLASS
SUB Gauge.GET
  reads = reads + 1
END SUB
SUB Gauge.SET
  PRINT "set to"; level
END SUB
SUB Gauge.Show
  PRINT "show"
END SUB
DIM g AS Gauge
g.level = 4
PRINT g.level + 1
g.level = g.level * 2
PRINT "reads"; g.reads
g.Show
