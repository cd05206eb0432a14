' An element of an erased array reports 10.
DIM A#(3)
A#(1) = 1
ERASE A#
PRINT A#(1)
