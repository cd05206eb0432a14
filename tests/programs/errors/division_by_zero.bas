X = 5
Y = 0
Z = X / Y
