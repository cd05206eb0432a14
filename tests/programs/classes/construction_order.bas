' Construction runs bases first, then member objects, then the body;
' destruction runs the other way round.
CLASS Part
  PUBLIC
  id AS INTEGER
  SUB CONSTRUCTOR (BYVAL n AS INTEGER)
  SUB DESTRUCTOR
END CLASS

CLASS Plain
  PUBLIC
  SUB CONSTRUCTOR
  SUB DESTRUCTOR
END CLASS

CLASS Engine
  PUBLIC
  power AS INTEGER
  SUB CONSTRUCTOR (BYVAL p AS INTEGER)
  SUB DESTRUCTOR
END CLASS

CLASS Car PUBLIC Engine
  PUBLIC
  wheel AS Part
  seat AS Plain
  SUB CONSTRUCTOR
  SUB DESTRUCTOR
END CLASS

' Only a constructor: the class still gets its table.
CLASS Lonely
  PUBLIC
  SUB CONSTRUCTOR
END CLASS

' An empty constructor still constructs its base and members.
CLASS Garage PUBLIC Lonely
  PUBLIC
  spare AS Plain
  SUB CONSTRUCTOR
END CLASS

SUB Part.CONSTRUCTOR (BYVAL n AS INTEGER)
  id = n
  PRINT "Part"; id
END SUB
SUB Part.DESTRUCTOR
  PRINT "~Part"; id
END SUB
SUB Plain.CONSTRUCTOR
  PRINT "Plain"
END SUB
SUB Plain.DESTRUCTOR
  PRINT "~Plain"
END SUB
SUB Engine.CONSTRUCTOR (BYVAL p AS INTEGER)
  power = p
  PRINT "Engine"; power
END SUB
SUB Engine.DESTRUCTOR
  PRINT "~Engine"
END SUB
SUB Car.CONSTRUCTOR
  ' Constructor calls and member assignments keep the implicit calls waiting.
  power = 1
  CALL BASE.CONSTRUCTOR(90 + power)
  CALL wheel.CONSTRUCTOR(4)
  PRINT "Car, power"; power
END SUB
SUB Car.DESTRUCTOR
  PRINT "~Car"
END SUB
SUB Lonely.CONSTRUCTOR
  PRINT "Lonely"
END SUB
SUB Garage.CONSTRUCTOR
END SUB

SUB Drive
  DIM c AS Car
  PRINT "driving"
END SUB

DIM l AS Lonely
DIM g AS Garage
PRINT "-- call"
Drive
PRINT "-- main"
DIM c AS Car
PRINT "end"
