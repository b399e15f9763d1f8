import os
import sys

# The framework's test module is built next to the engine tests, not installed.
sys.path.insert(0, os.environ.get("TAVRIX_BINDTEST_DIR", ""))
