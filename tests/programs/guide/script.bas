#!/usr/bin/env mirel
PRINT "Hello from a script"
