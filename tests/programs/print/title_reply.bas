' A format starting with ~ makes the line the title of the next message
' box (button set 2, a query); REPLY shows the box and maps the button
' pressed (2 here) to 1.
PRINT USING "~2?&"; "Frage"
PRINT "Weiter?"
X = REPLY
PRINT "Antwort"; X
