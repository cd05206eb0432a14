# Every "fox" replaced, as REPLACE with "all" does.
import re
import sys

with open(sys.argv[1], encoding="utf-8") as f:
    text = f.read()
print(re.subn("fox", "cat", text)[1])
