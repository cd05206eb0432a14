COMMON SHARED /Totals/ Count AS INTEGER
SUB Bump ()
  Count = Count + 1
END SUB
