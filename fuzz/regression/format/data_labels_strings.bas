data abc,  Hello World , "x:y" : print 1
data REM x
read a$, b$
print a$;b$
Show : print 2
retry: print 3
10 print "a
