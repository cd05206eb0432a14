PRINT USING "##.##"; 3.14159
PRINT USING "#,###.## EUR"; 1234.5
PRINT USING "+##  ##-"; -5; -5
PRINT USING "$$##  **##  **$##"; 5; 5; 5
PRINT USING "##.##^^^^"; 12345
PRINT USING "##"; 123
PRINT USING "!  &  \  \|"; "xyz"; "xyz"; "xyz"
PRINT USING "Item _### ok"; 12
PRINT USING "(#)"; 1; 2; 3
