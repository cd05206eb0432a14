MKDIR "no/such/folder"
