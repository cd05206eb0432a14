' LPRINT goes to the printer, which the terminal host writes to standard
' output at once; PRINT's screen text appears as each line is completed.
PRINT "screen"
LPRINT "paper"; 1
LPRINT "one ";
LPRINT "line"
LPRINT USING "##.#"; 2.25
