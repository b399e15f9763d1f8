// Owned reference to a Python object: the only way binding code holds a reference.
#pragma once

#include <utility>

#include "binding/python.hpp"

namespace tavrix::py {

// Thrown inside the binding layer when a Python exception is pending; the boundary of
// every entry point turns it into a NULL return.
struct PythonErrorSet {};

// The same, where the pending exception is one a signal handler raised (KeyboardInterrupt on a
// Ctrl-C) while the binding let the handlers run: it says nothing about the argument being
// converted, so no note names one.
struct SignalHandlerRaised : PythonErrorSet {};

class Ref {
public:
    Ref() noexcept = default;
    Ref(const Ref& other) noexcept : ptr_(other.ptr_) { Py_XINCREF(ptr_); }
    Ref(Ref&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
    Ref& operator=(Ref other) noexcept {
        std::swap(ptr_, other.ptr_);
        return *this;
    }
    ~Ref() { Py_XDECREF(ptr_); }

    // Takes over a new reference (which may be NULL).
    static Ref steal(PyObject* p) noexcept { return Ref(p); }
    // Adds a reference to a borrowed one.
    static Ref borrow(PyObject* p) noexcept {
        Py_XINCREF(p);
        return Ref(p);
    }
    // Takes over a new reference returned by the C API; NULL means a pending error.
    static Ref checked(PyObject* p) {
        if (!p) throw PythonErrorSet{};
        return Ref(p);
    }

    PyObject* get() const noexcept { return ptr_; }
    PyObject* release() noexcept { return std::exchange(ptr_, nullptr); }
    explicit operator bool() const noexcept { return ptr_ != nullptr; }

private:
    explicit Ref(PyObject* p) noexcept : ptr_(p) {}
    PyObject* ptr_ = nullptr;
};

// A reference held for the life of the process and never released. Tables built once (the
// parsed signatures and their default values) live in static storage, whose destructors run
// after the interpreter has finalised: releasing a heap object (a float or str default) then
// would free it into a dead interpreter.
class Kept {
public:
    Kept() noexcept = default;
    explicit Kept(Ref r) noexcept : ptr_(r.release()) {}

    PyObject* get() const noexcept { return ptr_; }
    explicit operator bool() const noexcept { return ptr_ != nullptr; }

private:
    PyObject* ptr_ = nullptr;
};

// Throws PythonErrorSet when a C API status reports failure (-1).
inline void check_status(int status) {
    if (status < 0) throw PythonErrorSet{};
}

}  // namespace tavrix::py
