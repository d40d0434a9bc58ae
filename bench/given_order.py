#!/usr/bin/env python3
"""Puts a hyperfine JSON file's results back in the order the commands were given.

Usage: given_order.py FILE FIRST

The run took the given commands starting at the one of index FIRST and going round:
with FIRST 1, the given a b c ran as b c a. The file is rewritten with its results as a b c.
"""
import json
import sys

name, first = sys.argv[1], int(sys.argv[2])
with open(name) as f:
    data = json.load(f)
ran = data["results"]
count = len(ran)
data["results"] = [ran[(i - first) % count] for i in range(count)]
with open(name, "w") as f:
    json.dump(data, f)
