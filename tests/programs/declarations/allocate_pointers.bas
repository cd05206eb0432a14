' ALLOCATE makes zeroed records for pointers; ERASE releases them.
TYPE Node
  Value AS LONG
  Tag AS STRING * 3
  NextNode AS POINTER TO Node
END TYPE
DIM Head AS POINTER TO Node, Second AS POINTER TO Node
ALLOCATE Head, Second
Head.Value = 1: Head.Tag = "one"
Second.Value = 2
Head.NextNode = Second
PRINT Head.Value; Head.Tag; Head.NextNode.Value
ERASE Second, Head
PRINT "released"
