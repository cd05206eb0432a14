dim Total as integer
for i=1 to 3
if i>1 then
total=total+i*-2 ' sum
else
print "x";i,
end if
next i
select case total
case 1
print  left$("ab",1)
case else
print TOTAL
end select
10 print  "done" : goto 20
20 end
