"""tavrix: exact properties, finite-element warping analysis and Eurocode 2 design of
plane cross-sections. The compiled extension `tavrix._tavrix` is the whole API."""

import copyreg as _copyreg

from tavrix import _tavrix
from tavrix._tavrix import __version__

__all__ = ["_tavrix", "__version__"]


def _rebuild_error(*args):
    """Unpickles an engine error. Its type names the module "_tavrix", which cannot be imported
    under that name, so pickling by reference to the type would fail (and a process pool would
    lose the error); instances are rebuilt through this function instead."""
    return _tavrix.TavrixError(*args)


def _reduce_error(error):
    return _rebuild_error, tuple(error.args), error.__dict__ or None


_copyreg.pickle(_tavrix.TavrixError, _reduce_error)
