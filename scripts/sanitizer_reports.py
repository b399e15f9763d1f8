"""Reads sanitizer report files, and the logs of whole test runs, and prints the reports that our
code is responsible for.

An ASan or UBSan error is always ours to look at, wherever it was written (UBSan writes to
standard error, which the logs of the runs keep). A leak counts as ours when one of our frames
allocated it directly or through the C API, that is, when no Python code ran between our frame
and the allocation: a leak inside an import that our code merely started (the interpreter keeps
such objects until exit) is not. Exits 1 when anything was printed."""

import re
import sys

OURS = re.compile(r"tavrix|_bindtest")
# "file:line:column: runtime error: ..." is how UBSan opens a report.
ERROR = re.compile(r"ERROR: AddressSanitizer|:\d+:\d+: runtime error: ")
BLOCK = re.compile(r"^(Direct|Indirect) leak of .*?(?=^(?:Direct|Indirect) leak of |^SUMMARY|\Z)", re.M | re.S)


def ours(block: str) -> bool:
    for line in block.splitlines()[1:]:
        if "_PyEval_EvalFrameDefault" in line:
            return False
        if OURS.search(line):
            return True
    return False


found = False
for path in sys.argv[1:]:
    text = open(path, errors="replace").read()
    error = ERROR.search(text)
    if error:
        # The report and what follows it (its stack), from the start of its line.
        start = text.rfind("\n", 0, error.start()) + 1
        print(f"== {path}\n" + "\n".join(text[start:].splitlines()[:200]))
        found = True
        continue
    for block in BLOCK.finditer(text):
        if ours(block.group(0)):
            print(f"== {path}\n{block.group(0)}")
            found = True
sys.exit(1 if found else 0)
