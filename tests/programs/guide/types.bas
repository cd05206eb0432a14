Count% = 32767          ' INTEGER, 16 bits
Big& = 2000000000       ' LONG, 32 bits
Ratio# = 1 / 3          ' DOUBLE
Plain = 2.5             ' no suffix: DOUBLE unless a DEFtype says otherwise
Title$ = "MirelBASIC"   ' STRING, up to 32767 characters
DIM Code AS STRING * 4  ' fixed length: padded with blanks, cut when longer
Code = "AB"
PRINT Count%; Big&; Ratio#; Plain
PRINT Title$; "["; Code; "]"
DEFINT I-N
Items = 7.8
PRINT Items
