print 1
x=1.2.3e5e-3+&hffz&
print ""
print a $
x = a =< b
