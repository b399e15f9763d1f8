"""Running a piece of code in a fresh interpreter under a memory cap and a time limit: the cases
that once killed, hung or exhausted the process run there, so that a relapse fails one test
instead of the whole run."""

import os
import resource
import subprocess
import sys
import textwrap

SANITIZED = "asan" in os.environ.get("LD_PRELOAD", "")


def run_child(code, memory_gb=4, timeout=120):
    """Runs `code` in a fresh interpreter under an address-space cap (none under a sanitizer,
    whose shadow memory needs the whole space; there the time limit is ten times longer) and
    returns the completed process."""

    def cap():
        if not SANITIZED:
            limit = int(memory_gb * 2**30)
            resource.setrlimit(resource.RLIMIT_AS, (limit, limit))

    return subprocess.run(
        [sys.executable, "-P", "-c", textwrap.dedent(code)],
        capture_output=True,
        text=True,
        timeout=timeout * (10 if SANITIZED else 1),
        preexec_fn=cap,
        env=dict(os.environ),
    )


def outcome(code, **kw):
    """The child's last line: it prints "ok ..." for a result or "error <message>"."""
    proc = run_child(
        "from tavrix._tavrix import Geometry, Section, TavrixError\n"
        "try:\n" + textwrap.indent(textwrap.dedent(code), "    ") + "\n"
        "except TavrixError as e:\n    print('error', e)\n",
        **kw,
    )
    assert proc.returncode == 0, f"child died with {proc.returncode}: {proc.stderr[-2000:]}"
    return proc.stdout.strip().splitlines()[-1]
