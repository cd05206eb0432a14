// Anchor of libmrrun.so; the machine, values, library and messages live in the folders beside it.
