"""One integration of the reference sections R1 and R2 at three strain planes (uniform
compression, a pivot-B plane, mostly tension): time per integration, bands, triangles, law
evaluations, and the ratio of the integration time to (law evaluations x one evaluation).
Targets on one core: R1 <= 5 us, R2 <= 10 us per integration; ratio <= 2.5.

    python3 bench/rc_integrate.py
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import rc_sections  # noqa: E402

rc_sections.run_driver("bench_rc_integrate", ["R1", "R2"])
