next
end if
loop
case 1
else
wend
end select
print 1
