// Anchor of libmrcomp.so; the compiler's subsystems live in the folders beside it.
