' Fields and bookmarks: user fields made, set and read back, fields in the
' text that show their values and follow changes, document info, a
' footnote, and bookmarks that GOTOPOS finds again after edits.
NEWUSERFIELD "Name"
SETUSERFIELDVALUE "Name", "Ada"
SETUSERFIELDVALUE "City", "London"
INSERTSTRING "Dear "
INSERTFIELD TYP_USERFLD, 0, "Name"
INSERTSTRING " of "
INSERTFIELD TYP_USERFLD, 0, "City"
INSERTSTRING ","
INSERTFOOTNOTE "A real person."
INSERTPARAGRBREAK
INSERTBOOKMARK "body"
INSERTSTRING "Page "
INSERTFIELD TYP_PAGENUMBERFLD
INSERTSTRING " of the file "
INSERTFIELD TYP_FILENAMEFLD
SETUSERFIELDVALUE "Name", "Grace"
PRINT "fields:"; GETUSERFIELDCOUNT()
FOR I% = 1 TO GETUSERFIELDCOUNT()
  PRINT "  "; GETUSERFIELDAT(I%); " = "; GETUSERFIELDVALUE(GETUSERFIELDAT(I%))
NEXT
SETDOCINFO 1, "A letter"
SETDOCINFO 3, "Mirel"
PRINT "title: "; GETDOCINFO(1); ", author: "; GETDOCINFO(3)
GOTOSTARTOFDOC
INSERTSTRING "Hello. "
GOTOPOS "body"
GOTOENDOFPARAGR 1
PRINT "at the bookmark: [" + GETSELECTEDTEXT() + "]"
' A second NEWUSERFIELD of the same name fails with 58.
ON ERROR GOTO Refused
NEWUSERFIELD "Name"
PRINT GETUSERFIELDVALUE("Nobody")
DELETEBOOKMARK "body"
GOTOPOS "body"
END
Refused:
PRINT "line"; ERL; ": error"; ERR
RESUME NEXT
