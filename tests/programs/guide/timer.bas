ON TIMER(1) GOSUB Tick
TIMER ON
Start = TIMER
Ticks = 0
DO WHILE Ticks = 0 AND TIMER - Start < 3
LOOP
TIMER OFF
PRINT "ticks:"; Ticks
END

Tick:
  Ticks = Ticks + 1
  RETURN
