# A text of 100,000 lines of about 100 characters, a "fox" in most.
import random
import sys

random.seed(1)
words = ("the quick brown fox jumps over lazy dog alpha beta gamma delta "
         "lorem ipsum dolor sit amet").split()
lines = []
for _ in range(100000):
    line = []
    while sum(len(w) + 1 for w in line) < 100:
        line.append(random.choice(words))
    lines.append(" ".join(line)[:104])
with open(sys.argv[1], "w", encoding="utf-8") as f:
    f.write("\n".join(lines) + "\n")
