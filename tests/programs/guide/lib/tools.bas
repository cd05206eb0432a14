FUNCTION Twice (X)
  Twice = X * 2
END FUNCTION
