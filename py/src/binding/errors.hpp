// Python exceptions of the binding layer: the engine error type, the runtime-failure type,
// conversion of engine errors, argument notes, and the boundary of every entry point.
#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "binding/ref.hpp"
#include "tavrix/error.hpp"

namespace tavrix::py {

// The exception type added to the module as `TavrixError`; created once per process.
PyObject* tavrix_error_type();
// The runtime-failure type (derived from BaseException) for internal faults.
PyObject* runtime_failure_type();

// A Python exception ready to be raised: its type and its single argument.
struct PyErrValue {
    Ref type;
    Ref value;
    [[noreturn]] void raise() const;
};

// An engine error as a `TavrixError` whose message is the kind prefix and the detail.
PyErrValue to_py_err(TavrixError&& error);

// Raise helpers; each sets the Python error indicator and throws PythonErrorSet.
[[noreturn]] void raise_engine(TavrixError&& error);
[[noreturn]] void raise_tavrix(std::string_view bare_message);  // no kind prefix
[[noreturn]] void raise_type_error(std::string_view message);
[[noreturn]] void raise_value_error(std::string_view message);
[[noreturn]] void raise_key_error(std::string_view message);
[[noreturn]] void raise_runtime_error(std::string_view message);
[[noreturn]] void raise_overflow_error(std::string_view message);

// The value of an engine result, or its error raised as `TavrixError`.
template <class T>
T unwrap(Result<T>&& result) {
    if (!result) raise_engine(std::move(result.error()));
    if constexpr (!std::is_void_v<T>) return std::move(*result);
}

// Adds a note to the pending exception (exception notes, shown under the traceback).
void add_note_to_pending(const std::string& note);

// "'list' object" style name of an object's type.
std::string type_name(PyObject* obj);

// Translates the in-flight C++ exception into a pending Python exception.
void set_from_current_exception() noexcept;

// Runs an entry point's body: a thrown PythonErrorSet or C++ exception becomes NULL with
// the Python error indicator set.
template <class Body>
PyObject* boundary(Body&& body) noexcept {
    try {
        PyObject* result = body();
        if (!result && !PyErr_Occurred()) {
            PyErr_SetString(runtime_failure_type(), "binding returned NULL without an exception");
        }
        return result;
    } catch (...) {
        set_from_current_exception();
        return nullptr;
    }
}

}  // namespace tavrix::py
