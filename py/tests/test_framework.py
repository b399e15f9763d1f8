import gc
import inspect
import os
import subprocess
import sys
import threading
import time

import numpy as np
import pytest

import _bindtest as bt


class TestArgumentBinding:
    def test_defaults_come_from_the_signature_line(self):
        assert bt.signature_demo(2) == (2.0, 1, None, "x")
        assert bt.signature_demo(2, 5, c="k", d="z") == (2.0, 5, "k", "z")
        sig = inspect.signature(bt.signature_demo)
        assert str(sig) == "(a, b=1, *, c=None, d='x')"

    def test_heap_defaults_survive_interpreter_exit(self):
        # Float and str defaults are heap objects owned by static tables; the process must
        # end cleanly after the interpreter has finalised.
        assert bt.heap_defaults(3) == (1.5, "half of x")
        code = "import _bindtest as bt; print(bt.heap_defaults(2.0, 2.0))"
        done = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True,
                              env={**os.environ, "PYTHONPATH": os.path.dirname(bt.__file__)})
        assert done.returncode == 0, done.stderr
        assert done.stdout.strip() == "(4.0, 'half of x')"

    @pytest.mark.parametrize(
        "call, message",
        [
            (lambda: bt.signature_demo(), "signature_demo() missing 1 required positional argument: 'a'"),
            (lambda: bt.signature_demo(1, a=2), "signature_demo() got multiple values for argument 'a'"),
            (lambda: bt.signature_demo(1, e=2), "signature_demo() got an unexpected keyword argument 'e'"),
            (
                lambda: bt.signature_demo(1, 2, 3),
                "signature_demo() takes from 1 to 2 positional arguments but 3 were given",
            ),
            (lambda: bt.internal_fault(1), "internal_fault() takes 0 positional arguments but 1 was given"),
            (lambda: bt.engine_error(), "engine_error() missing 2 required positional arguments: 'kind' and 'detail'"),
            (lambda: bt.signature_demo(**{"a": 1, "c": 3}), None),
        ],
    )
    def test_argument_errors_use_python_wording(self, call, message):
        with pytest.raises(TypeError) as info:
            call()
        if message is not None:
            assert str(info.value) == message
        else:
            # A wrongly typed keyword-only argument fails its conversion with a note.
            assert info.value.__notes__ == ["while processing 'c'"]

    def test_runtime_default_is_left_to_the_binding(self):
        assert bt.runtime_default() == "computed"
        assert bt.runtime_default(2) == 2.0
        assert str(inspect.signature(bt.runtime_default)) == "(x=Ellipsis)"

    def test_forward_converts_in_signature_order(self):
        assert bt.scaled_sum(1.5, 2, (1, 2)) == 6.0
        assert bt.scaled_sum(p=(0, 1), n=3, x=2) == 7.0
        # Every argument is wrong: the first one in signature order is reported.
        with pytest.raises(TypeError) as info:
            bt.scaled_sum("a", -1, [0, 0])
        assert info.value.__notes__ == ["while processing 'x'"]
        with pytest.raises(OverflowError) as info:
            bt.scaled_sum(1, -1, [0, 0])
        assert info.value.__notes__ == ["while processing 'n'"]
        with pytest.raises(TypeError) as info:
            bt.scaled_sum(1, 1, [0, 0])
        assert info.value.__notes__ == ["while processing 'p'"]
        with pytest.raises(bt.TavrixError, match=r"^degenerate polygon: n is zero$"):
            bt.scaled_sum(1, 0, (0, 0))

    def test_forward_to_members_of_the_held_value(self):
        c = bt.Counter(12)
        assert c.share(2, 3) == 12 / (2 * 3)
        assert c.share(n=4, by=0.5) == 12 / (0.5 * 4)
        assert str(inspect.signature(bt.Counter.share)) == "(self, /, by, n)"
        with pytest.raises(TypeError) as info:
            c.share("a", -1)
        assert info.value.__notes__ == ["while processing 'by'"]
        with pytest.raises(OverflowError) as info:
            c.share(1, -1)
        assert info.value.__notes__ == ["while processing 'n'"]
        with pytest.raises(bt.TavrixError, match=r"^singular warping system: nothing to share with$"):
            c.share(0, 1)
        with pytest.raises(TypeError, match=r"^Counter.share\(\) missing 1 required positional argument: 'n'$"):
            c.share(1)
        assert c.plus(-20) == -8  # a noexcept member function
        assert c.current() == 12  # a data member, as a method without arguments
        with pytest.raises(TypeError, match=r"takes 0 positional arguments but 1 was given"):
            c.current(1)
        assert bt.Counter.hypot(3, 4) == 5.0  # a noexcept free function as a static method


class TestConversions:
    def test_point_must_be_a_tuple_of_two_numbers(self):
        assert bt.point((1, 2.5)) == (1.0, 2.5)
        with pytest.raises(TypeError) as info:
            bt.point([1, 2])
        assert info.value.__notes__ == ["while processing 'p'"]
        with pytest.raises(ValueError) as info:
            bt.point((1, 2, 3))
        assert str(info.value) == "expected tuple of length 2, but got tuple of length 3"
        assert info.value.__notes__ == ["while processing 'p'"]
        with pytest.raises(TypeError):
            bt.point(("a", 2))

    def test_a_string_is_never_a_sequence(self):
        assert bt.rings([[(0, 0), (1, 0)], ((2, 2),)]) == [[(0.0, 0.0), (1.0, 0.0)], [(2.0, 2.0)]]
        with pytest.raises(TypeError) as info:
            bt.rings("abc")
        assert info.value.__notes__ == ["while processing 'rings'"]
        with pytest.raises(TypeError):
            bt.rings(iter([]))  # an iterable that is not a sequence

    def test_a_lazy_sequence_claiming_a_huge_length_is_refused_before_converting(self):
        # range(10**18) costs nothing to create; converting it item by item would exhaust memory.
        with pytest.raises(ValueError) as info:
            bt.rings(range(10**18))
        assert str(info.value) == (
            "a sequence of 1000000000000000000 items is longer than the 100000000 items a call accepts")
        assert info.value.__notes__ == ["while processing 'rings'"]
        # The limit is on the claimed length, not on what was built: the same range, short, converts
        # as far as its items allow (an int is not a ring).
        with pytest.raises(TypeError):
            bt.rings(range(3))

    def test_bool_int_and_dict(self):
        assert bt.flag(True) is True
        with pytest.raises(TypeError):
            bt.flag(1)
        assert bt.count(2**64 - 1) == 2**64 - 1
        with pytest.raises(OverflowError):
            bt.count(-1)
        with pytest.raises(OverflowError):
            bt.count(2**64)
        with pytest.raises(TypeError):
            bt.count(1.5)
        assert bt.mapping({"a": 1, "b": 2.5}) == {"a": 1.0, "b": 2.5}
        with pytest.raises(TypeError):
            bt.mapping([("a", 1)])

    def test_a_list_argument_that_refuses_a_str_in_its_own_words(self):
        assert bt.floats((1, 2.5)) == [1.0, 2.5]
        with pytest.raises(TypeError) as info:
            bt.floats("12")
        assert str(info.value) == "Can't extract `str` to `Vec`"
        assert info.value.__notes__ == ["while processing 'values'"]
        # Anything else goes through the sequence converter as usual.
        with pytest.raises(TypeError) as info:
            bt.floats(3.0)
        assert str(info.value) == "'float' object cannot be converted to 'Sequence'"
        assert info.value.__notes__ == ["while processing 'values'"]


class TestErrors:
    def test_engine_error_carries_the_kind_prefix(self):
        with pytest.raises(bt.TavrixError) as info:
            bt.engine_error(3, "")
        assert str(info.value) == "empty mesh: "
        assert info.value.args == ("empty mesh: ",)

    def test_bare_message_has_no_prefix(self):
        with pytest.raises(bt.TavrixError, match=r"^mirror axis"):
            bt.bare_error("mirror axis must be 'x' or 'y', got \"z\"")

    @pytest.mark.parametrize(
        "word, upper, value",
        [("one", False, 1), ("ONE", False, 1), ("Uno", False, 1), ("tWo", False, 2), ("one", True, 10)],
    )
    def test_option_words_fold_ascii_case(self, word, upper, value):
        assert bt.option_word(word, upper) == value

    @pytest.mark.parametrize(
        "word, shown",
        [
            (" one", '" one"'),  # not trimmed
            ("ONÉ", '"onÉ"'),  # only ASCII letters fold; É stays as it is
            ('T"wo\\', '"t\\"wo\\\\"'),
        ],
    )
    def test_unknown_option_word_is_quoted_after_folding(self, word, shown):
        with pytest.raises(bt.TavrixError) as info:
            bt.option_word(word)
        assert str(info.value) == f"unknown word {shown} (expected 'one' or 'two')"

    def test_internal_fault_is_not_an_exception_subclass(self):
        with pytest.raises(BaseException) as info:
            bt.internal_fault()
        assert not isinstance(info.value, Exception)
        assert "deliberate internal fault" in str(info.value)


class TestConcurrency:
    def test_lock_is_released_during_engine_work(self):
        ticks = []
        stop = threading.Event()

        def ticker():
            while not stop.is_set():
                ticks.append(1)
                time.sleep(0.001)

        t = threading.Thread(target=ticker)
        t.start()
        try:
            time.sleep(0.02)
            before = len(ticks)
            bt.sleep_released(0.3)
            during = len(ticks) - before
        finally:
            stop.set()
            t.join()
        # Had the lock been held for 0.3 s the other thread could not have ticked.
        assert during > 20

    def test_mutation_while_borrowed_is_refused(self):
        c = bt.Counter(5)
        t = threading.Thread(target=c.hold, args=(0.5,))
        t.start()
        time.sleep(0.1)
        try:
            with pytest.raises(RuntimeError, match="^Already borrowed$"):
                c.bump()
        finally:
            t.join()
        assert c.bump() == 6


class TestArrays:
    def test_array_keeps_engine_buffer_alive(self):
        a = bt.array(1000)
        base = a.base
        gc.collect()
        assert a.dtype == np.float64 and a.shape == (1000,)
        assert np.array_equal(a, np.arange(1000.0))
        assert type(base).__name__ == "EngineBuffer"
        # The array holds one reference to the owner of the engine buffer.
        other = bt.array(3)
        owner = other.base
        held = sys.getrefcount(owner)
        del other
        assert sys.getrefcount(owner) == held - 1
        del base
        gc.collect()
        assert a.sum() == 999 * 1000 / 2

    def test_shapes_and_dtypes(self):
        nodes = bt.array2d(4)
        assert nodes.shape == (4, 2) and nodes.dtype == np.float64
        assert nodes[3, 1] == 7.0
        elems = bt.index_array(3)
        assert elems.shape == (3, 6) and elems.dtype == np.uint64
        assert elems[2, 5] == 17
        assert bt.array(0).shape == (0,)
        nodes[0, 0] = 42.0  # arrays are writable
        assert nodes[0, 0] == 42.0


def test_class_basics():
    c = bt.Counter()
    assert c.value == 0
    assert (c.origin_x, c.origin_y) == (1.5, -2.0)  # getters through a nested record
    assert bt.Counter.__module__ == "builtins"
    assert str(inspect.signature(bt.Counter)) == "(start=0)"
    assert str(inspect.signature(bt.Counter.hold)) == "(self, /, seconds)"


def test_enumeration_members_compare_by_value_with_members_and_integers():
    red, green, blue = bt.Colour.Red, bt.Colour.Green, bt.Colour.Blue
    assert [int(c) for c in (red, green, blue)] == [0, 1, 2]
    assert [repr(c) for c in (red, green, blue)] == ["Colour.Red", "Colour.Green", "Colour.Blue"]
    assert green == 1 and 1 == green and green != 2 and not (green != 1)
    assert green == bt.Colour.Green and green != blue
    assert {red: "r"}[0] == "r"  # hashes like its integer
    assert green.__eq__(1.0) is NotImplemented and green.__eq__("Green") is NotImplemented
    assert not (green == 1.0) and green != "Green"
    with pytest.raises(TypeError):
        red < green  # noqa: B015
    with pytest.raises(TypeError):
        bt.Colour()
    # An engine value comes back as the class attribute itself; an argument must be a member.
    assert bt.next_colour(red) is green and bt.next_colour(blue) is blue
    with pytest.raises(TypeError):
        bt.next_colour(1)
