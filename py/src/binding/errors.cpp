#include "binding/errors.hpp"

#include <atomic>
#include <new>

namespace tavrix::py {
namespace {

// A type object made once per process. Creation runs with the interpreter lock held; if the
// interpreter lets another thread in meanwhile, the first stored object wins and the other
// is dropped, so every user sees one type.
PyObject* once(std::atomic<PyObject*>& slot, PyObject* (*make)()) {
    if (PyObject* existing = slot.load(std::memory_order_acquire)) return existing;
    PyObject* made = make();
    if (!made) return nullptr;
    PyObject* expected = nullptr;
    if (!slot.compare_exchange_strong(expected, made, std::memory_order_acq_rel)) {
        Py_DECREF(made);
        return expected;
    }
    return made;
}

std::atomic<PyObject*> g_tavrix_error{nullptr};
std::atomic<PyObject*> g_runtime_failure{nullptr};

PyObject* make_tavrix_error() {
    PyObject* t = PyErr_NewExceptionWithDoc(
        "_tavrix.TavrixErrorPy",
        "Error raised by the Tavrix engine (degenerate geometry, meshing failure, singular warping "
        "system, out-of-domain point sample).",
        PyExc_Exception, nullptr);
    if (!t) {
        PyErr_Clear();
        PyErr_SetString(runtime_failure_type(), "Failed to initialize new exception type.");
    }
    return t;
}

PyObject* make_runtime_failure() {
    return PyErr_NewExceptionWithDoc(
        "_tavrix.InternalFailure",
        "An internal failure of the tavrix engine or its bindings: a fault of the library, not of "
        "the input. It derives from BaseException so that ordinary error handling does not hide it.",
        PyExc_BaseException, nullptr);
}

[[noreturn]] void raise_with(PyObject* type, std::string_view message) {
    if (!type) throw PythonErrorSet{};
    PyObject* text = PyUnicode_FromStringAndSize(message.data(), static_cast<Py_ssize_t>(message.size()));
    if (!text) throw PythonErrorSet{};
    PyErr_SetObject(type, text);
    Py_DECREF(text);
    throw PythonErrorSet{};
}

}  // namespace

PyObject* tavrix_error_type() { return once(g_tavrix_error, &make_tavrix_error); }

PyObject* runtime_failure_type() {
    PyObject* t = once(g_runtime_failure, &make_runtime_failure);
    return t ? t : PyExc_SystemError;
}

void PyErrValue::raise() const {
    if (!type) throw PythonErrorSet{};
    PyErr_SetObject(type.get(), value.get());
    throw PythonErrorSet{};
}

PyErrValue to_py_err(TavrixError&& error) {
    PyErrValue out;
    // A call stopped at the binding's request is no engine failure: the binding raises the
    // exception its check left pending (gil.hpp), and this stands in should that be skipped.
    out.type = Ref::borrow(error.kind == ErrorKind::Interrupted ? PyExc_KeyboardInterrupt : tavrix_error_type());
    if (!out.type) throw PythonErrorSet{};
    const std::string message = error.message();
    error.detail = std::string();  // the detail is released by the conversion
    out.value = Ref::checked(PyUnicode_FromStringAndSize(message.data(), static_cast<Py_ssize_t>(message.size())));
    return out;
}

void raise_engine(TavrixError&& error) { to_py_err(std::move(error)).raise(); }
void raise_tavrix(std::string_view message) { raise_with(tavrix_error_type(), message); }
void raise_type_error(std::string_view message) { raise_with(PyExc_TypeError, message); }
void raise_value_error(std::string_view message) { raise_with(PyExc_ValueError, message); }
void raise_key_error(std::string_view message) { raise_with(PyExc_KeyError, message); }
void raise_runtime_error(std::string_view message) { raise_with(PyExc_RuntimeError, message); }
void raise_overflow_error(std::string_view message) { raise_with(PyExc_OverflowError, message); }

void add_note_to_pending(const std::string& note) {
    PyObject *type = nullptr, *value = nullptr, *traceback = nullptr;
    PyErr_Fetch(&type, &value, &traceback);
    if (!type) return;
    PyErr_NormalizeException(&type, &value, &traceback);
    if (value) {
        PyObject* result = PyObject_CallMethod(value, "add_note", "s", note.c_str());
        if (result) {
            Py_DECREF(result);
        } else {
            PyErr_Clear();  // a note is a courtesy; never replace the real error
        }
        if (traceback) PyException_SetTraceback(value, traceback);
    }
    PyErr_Restore(type, value, traceback);
}

std::string type_name(PyObject* obj) {
    Ref name = Ref::steal(PyType_GetName(Py_TYPE(obj)));
    if (!name) {
        PyErr_Clear();
        return "object";
    }
    Py_ssize_t size = 0;
    const char* text = PyUnicode_AsUTF8AndSize(name.get(), &size);
    if (!text) {
        PyErr_Clear();
        return "object";
    }
    return std::string(text, static_cast<std::size_t>(size));
}

void set_from_current_exception() noexcept {
    try {
        throw;
    } catch (const PythonErrorSet&) {
        if (!PyErr_Occurred())
            PyErr_SetString(runtime_failure_type(), "binding raised without a Python exception");
    } catch (const std::bad_alloc&) {
        // Running out of memory is a property of the request (too fine a mesh, too many
        // points), not a fault of the library: the caller gets the engine's error.
        PyObject* type = tavrix_error_type();
        PyErr_SetString(type ? type : runtime_failure_type(),
                        "out of memory: this call needs more memory than the process can get");
    } catch (const std::exception& e) {
        PyErr_SetString(runtime_failure_type(), e.what());
    } catch (...) {
        PyErr_SetString(runtime_failure_type(), "unknown internal failure");
    }
}

}  // namespace tavrix::py
