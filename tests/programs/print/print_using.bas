' PRINT USING: every field kind, overflow with %, literal text, and the
' format used again from its start for further items.
PRINT USING "##.##"; 3.14159
PRINT USING "##.##"; 123.456
PRINT USING "##.##"; .006
PRINT USING "+##"; -5
PRINT USING "##-"; -5
PRINT USING "##"; -5
PRINT USING "$##.##"; 5
PRINT USING "$$##"; 5
PRINT USING "**##"; 5
PRINT USING "**$##"; 5
PRINT USING "#,###"; 1234
PRINT USING "##.##^^^^"; 12345
PRINT USING ".##"; .5
PRINT USING "!"; "xyz"
PRINT USING "\  \|"; "xyz"
PRINT USING "&|"; "xyz"
PRINT USING "[##][##]"; 1, 2, 3
F$ = "(&)"
PRINT USING F$; "p"; "q"
