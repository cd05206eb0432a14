# Reads the text into a list of lines and writes it back.
import sys

with open(sys.argv[1], encoding="utf-8") as f:
    lines = f.read().split("\n")
with open(sys.argv[2], "w", encoding="utf-8") as f:
    f.write("\n".join(lines))
