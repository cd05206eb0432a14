DECLARE FUNCTION usleep% LIB "libc.so.6" CDECL (BYVAL Microseconds&)
ON TIMER(0.2) GOSUB Tick
TIMER ON
Ticks = 0
DO WHILE Ticks < 3
  R = usleep(20000) ' 20 ms asleep: no processor time, events still come
LOOP
TIMER OFF
PRINT "ticks:"; Ticks
END

Tick:
  Ticks = Ticks + 1
  PRINT "tick"; Ticks
  TIMER ON ' without this the timer gives no further event
  RETURN
