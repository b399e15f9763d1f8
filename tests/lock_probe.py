"""Probes of what a binding call does to the interpreter and to its objects: whether it releases
the interpreter lock (seen from a thread beside it), and what it holds borrowed while it converts
its arguments (seen from a number whose conversion runs code)."""

import threading
import time


def most_ticks_inside_a_call(call, at_least):
    """Runs `call` until its calls have taken `at_least` seconds, with a thread beside it
    that ticks about every millisecond; returns the most ticks that fell inside one call. A call
    that keeps the interpreter lock leaves the ticker a tick or two at most (at the bytecode
    boundaries around the C call); one that releases it, about one per millisecond of engine work."""
    ticks, spans, stop = [], [], threading.Event()

    def ticker():
        while not stop.is_set():
            ticks.append(time.perf_counter())
            time.sleep(0.001)

    tick = threading.Thread(target=ticker)
    tick.start()
    try:
        while sum(e - s for s, e in spans) < at_least:
            start = time.perf_counter()
            call()
            spans.append((start, time.perf_counter()))
    finally:
        stop.set()
        tick.join()
    return max(sum(1 for t in ticks if s < t < e) for s, e in spans)


class ReadsBack:
    """A number whose conversion runs `action` first: while it runs, the call converting the
    number is still in progress, so `action` sees what that call holds borrowed."""

    def __init__(self, action, value=1.0):
        self.action, self.value = action, value

    def __float__(self):
        self.action()
        return self.value


def refused_while_borrowed(call, seen):
    """An action for ReadsBack: runs `call`, which must raise RuntimeError because of what the
    converting call holds borrowed, and appends the error's text to `seen`."""
    def action():
        try:
            call()
        except RuntimeError as error:
            seen.append(str(error))
        else:
            raise AssertionError("the call was not refused while the object was borrowed")
    return action
