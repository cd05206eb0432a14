OPEN "O", #1, "guide_notes.txt"
PRINT #1, "Einkauf"
WRITE #1, "Brot", 2.5
CLOSE #1

OPEN "A", #1, "guide_notes.txt"
WRITE #1, "Milch", 1
CLOSE #1

Channel = FREEFILE
OPEN "I", #Channel, "guide_notes.txt"
LINE INPUT #Channel, Heading$
PRINT Heading$; " ("; LOF(Channel); "bytes)"
DO WHILE NOT EOF(Channel)
  INPUT #Channel, Item$, Amount
  PRINT Item$; Amount
LOOP
CLOSE
KILL "guide_notes.txt"
