/*
 * Holds the out-of-line parts of the converters. Each failure leaves a Python exception pending
 * and throws PythonErrorSet. The file also keeps the item counter through which sequence and dict
 * arguments poll for signals.
 */
#include "binding/convert.hpp"

namespace tavrix::py {

void raise_cannot_convert(PyObject* obj, const char* target) {
    raise_type_error("'" + type_name(obj) + "' object cannot be converted to '" + target + "'");
}

double Convert<double>::from(PyObject* obj) {
    const double v = PyFloat_AsDouble(obj);
    // -1.0 is also a valid result, so only a pending error marks a failure.
    if (v == -1.0 && PyErr_Occurred()) throw PythonErrorSet{};
    return v;
}

namespace {

// numpy.bool_ (named numpy.bool since NumPy 2), recognised by its type's module and name so
// that NumPy is needed only when such a value is passed.
bool is_numpy_bool(PyObject* obj) {
    PyTypeObject* type = Py_TYPE(obj);
    // When the type has no __module__, the lookup error is cleared and the value is simply not a
    // NumPy bool.
    Ref module = Ref::steal(PyObject_GetAttrString(reinterpret_cast<PyObject*>(type), "__module__"));
    if (!module) {
        PyErr_Clear();
        return false;
    }
    if (!PyUnicode_Check(module.get()) || PyUnicode_CompareWithASCIIString(module.get(), "numpy") != 0) return false;
    Ref name = Ref::checked(PyType_GetName(type));
    return PyUnicode_CompareWithASCIIString(name.get(), "bool_") == 0 ||
           PyUnicode_CompareWithASCIIString(name.get(), "bool") == 0;
}

}  // namespace

bool Convert<bool>::from(PyObject* obj) {
    if (obj == Py_True) return true;
    if (obj == Py_False) return false;
    // Python ints, including 0 and 1, are neither Py_True nor Py_False and fall through to the
    // TypeError.
    if (is_numpy_bool(obj)) {
        const int truth = PyObject_IsTrue(obj);
        if (truth < 0) throw PythonErrorSet{};
        return truth != 0;
    }
    raise_cannot_convert(obj, "bool");
}

long long index_as_signed(PyObject* obj) {
    // PyNumber_Index accepts ints and objects with __index__ and refuses floats with a TypeError.
    Ref index = Ref::checked(PyNumber_Index(obj));
    const long long v = PyLong_AsLongLong(index.get());
    if (v == -1 && PyErr_Occurred()) throw PythonErrorSet{};
    return v;
}

unsigned long long index_as_unsigned(PyObject* obj) {
    Ref index = Ref::checked(PyNumber_Index(obj));
    const unsigned long long v = PyLong_AsUnsignedLongLong(index.get());
    // A negative int makes PyLong_AsUnsignedLongLong raise OverflowError, which surfaces here
    // through the all-ones sentinel.
    if (v == static_cast<unsigned long long>(-1) && PyErr_Occurred()) throw PythonErrorSet{};
    return v;
}

std::string Convert<std::string>::from(PyObject* obj) {
    if (!PyUnicode_Check(obj)) raise_cannot_convert(obj, "str");
    Py_ssize_t size = 0;
    // Strings containing lone surrogates cannot be encoded, so this returns null. The explicit
    // size keeps embedded NUL characters.
    const char* text = PyUnicode_AsUTF8AndSize(obj, &size);
    if (!text) throw PythonErrorSet{};
    return std::string(text, static_cast<std::size_t>(size));
}

Ref Convert<std::string>::to(const std::string& v) {
    return Ref::checked(PyUnicode_FromStringAndSize(v.data(), static_cast<Py_ssize_t>(v.size())));
}

void check_tuple(PyObject* obj, Py_ssize_t n) {
    if (!PyTuple_Check(obj)) raise_cannot_convert(obj, "tuple");
    const Py_ssize_t got = PyTuple_Size(obj);
    // For example, a 3-tuple given for n = 2 reads "expected tuple of length 2, but got tuple of
    // length 3".
    if (got != n) {
        raise_value_error("expected tuple of length " + std::to_string(n) + ", but got tuple of length " +
                          std::to_string(got));
    }
}

Ref new_tuple(std::initializer_list<Ref> items) {
    Ref t = Ref::checked(PyTuple_New(static_cast<Py_ssize_t>(items.size())));
    Py_ssize_t i = 0;
    for (const Ref& item : items) {
        // A null item means its conversion already failed with an error pending; the partly filled
        // tuple is released with t.
        if (!item) throw PythonErrorSet{};
        // PyTuple_SetItem steals a reference, so the item is copied into a new Ref and released
        // into the tuple, and the caller's Ref stays valid.
        check_status(PyTuple_SetItem(t.get(), i++, Ref(item).release()));
    }
    return t;
}

namespace {
// Items taken by the argument converters since the last run of the signal handlers. Converters
// run with the interpreter lock held, which orders every use.
std::uint32_t g_converted_items = 0;
}  // namespace

void count_converted_item() {
    // With kSignalPollItems = 1024, items 1 to 1023 return here and the 1024th resets the count
    // and polls.
    if (++g_converted_items < kSignalPollItems) return;
    g_converted_items = 0;
    if (PyErr_CheckSignals() != 0) throw SignalHandlerRaised{};
}

Py_ssize_t sequence_size(PyObject* obj) {
    // A str passes the sequence check, so it has to be refused before that check.
    if (PyUnicode_Check(obj)) raise_type_error("Can't convert 'str' to a sequence: a string is not taken as a list of items");
    if (!PySequence_Check(obj)) raise_cannot_convert(obj, "Sequence");
    const Py_ssize_t n = PySequence_Size(obj);
    if (n < 0) throw PythonErrorSet{};
    // For example, range(10**9) claims 10^9 items and is refused before any item is read.
    if (n > kMaxSequenceItems)
        raise_value_error("a sequence of " + std::to_string(n) + " items is longer than the " +
                          std::to_string(kMaxSequenceItems) + " items a call accepts");
    return n;
}

}  // namespace tavrix::py
