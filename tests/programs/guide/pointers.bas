TYPE Node
  Value AS INTEGER
  NextNode AS POINTER TO Node
END TYPE
DIM First AS POINTER TO Node
DIM Item AS POINTER TO Node
FOR I = 3 TO 1 STEP -1
  ALLOCATE Item
  Item.Value = I * 10
  Item.NextNode = First
  First = Item
NEXT
Item = First
WHILE Item
  PRINT Item.Value;
  Item = Item.NextNode
WEND
PRINT
