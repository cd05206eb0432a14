PRINT VAL("3.5kg"); VAL("  -12"); VAL("1E3"); VAL("abc")
