' Without a CONST of its own the program sees the host's TRUE (1).
PRINT TRUE; FALSE; SET_ON; TYP_POSTITFLD
