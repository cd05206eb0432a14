' Files: OPENFILE, SAVEFILE, SAVEFILEAS (by extension: .txt, .html, .md),
' INSERTFILE, MERGEFILE, NEWFILE and CLOSEFILE give 1 or 0 with the reason
' for GETERRORCODE. A Windows-1252 file is saved back byte for byte, and a
' document with changes not saved is not closed.
FUNCTION FileText$(Path$)
  OPEN "I", #1, Path$
  WHILE NOT EOF(1)
    LINE INPUT #1, L$
    T$ = T$ + L$ + "|"
  WEND
  CLOSE #1
  FileText$ = T$
END FUNCTION

PRINT "open:"; OPENFILE("files_1252.txt")
PRINT "save as:"; SAVEFILEAS("copy_1252.txt")
PRINT "same bytes:"; FileText$("copy_1252.txt") = FileText$("files_1252.txt")
PRINT FileText$("copy_1252.txt")
GOTOENDOFDOC
INSERTSTRING CHR$(13) + "P.S."
PRINT "close with changes:"; CLOSEFILE(); "error"; GETERRORCODE()
PRINT "save:"; SAVEFILE()
PRINT "close:"; CLOSEFILE(); "error"; GETERRORCODE()
PRINT FileText$("copy_1252.txt")
PRINT "missing:"; OPENFILE("no_such_file.txt"); "error"; GETERRORCODE()
PRINT "open:"; OPENFILE("copy_1252.txt")
PRINT "insert:"; INSERTFILE("files_appendix.txt")
MERGEFILE "files_appendix.txt"
SETBOLD 1
INSERTSTRING "bold"
PRINT "as html:"; SAVEFILEAS("letter.html")
PRINT FileText$("letter.html")
PRINT "as md:"; SAVEFILEAS("letter.md")
PRINT FileText$("letter.md")
PRINT "unknown kind:"; SAVEFILEAS("letter.rtf"); "error"; GETERRORCODE()
' An untitled document has no file to save to.
NEWFILE
INSERTSTRING "scratch"
PRINT "untitled save:"; SAVEFILE(); "error"; GETERRORCODE()
PRINT "folder: "; GETPATHTODOCDIR("letter.md") <> ""
