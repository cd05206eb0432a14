CONST Greeting = "The answer is", Answer = 42
