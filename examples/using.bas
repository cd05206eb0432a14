' Formatted output with PRINT USING.
PRINT USING "###.##"; 3.14159
PRINT USING "Summe: #,###.## EUR"; 1234.5
PRINT USING "\   \|"; "MirelBASIC"
