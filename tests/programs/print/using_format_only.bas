' A PRINT USING format that no item uses still prints its literal text;
' a ~ format alone gives the next box its title and prints no line.
PRINT USING "a_#b"
PRINT USING "x=#"
PRINT USING "[_&]";
PRINT "|"
PRINT USING "~2?Titel"
PRINT USING "# #"; 1; 2
PRINT USING "<#>"; 7; 8
