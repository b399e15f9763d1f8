"""tavrix: exact properties, finite-element warping analysis and Eurocode 2 design of
plane cross-sections. The compiled extension `tavrix._tavrix` is the whole API."""

from tavrix import _tavrix
from tavrix._tavrix import __version__

__all__ = ["_tavrix", "__version__"]
