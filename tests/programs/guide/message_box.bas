PRINT USING "~3?&"; "Speichern"
PRINT "Die Datei wurde geändert. Speichern?"
IF REPLY = -1 THEN PRINT "gespeichert" ELSE PRINT "verworfen"
