#include "binding/gil.hpp"

#include <atomic>

#include "binding/errors.hpp"

namespace tavrix::py::detail {
namespace {

// The main thread's identity, looked up by the first call that asks.
std::atomic<unsigned long> g_main_thread{0};
std::atomic<bool> g_main_thread_known{false};

// The lookup calls threading.main_thread(), Python code, where the interpreter runs its signal
// handlers: a Ctrl-C pressed while the first interruptible call converted its arguments raises
// KeyboardInterrupt in there. Whatever the lookup raises is the call's to raise (the next call
// looks up again); dropped, it would take the Ctrl-C with it.
unsigned long look_up_main_thread() {
    Ref threading = Ref::checked(PyImport_ImportModule("threading"));
    Ref main = Ref::checked(PyObject_CallMethod(threading.get(), "main_thread", nullptr));
    Ref ident = Ref::checked(PyObject_GetAttrString(main.get(), "ident"));
    const unsigned long id = PyLong_AsUnsignedLong(ident.get());
    if (PyErr_Occurred()) throw PythonErrorSet{};
    return id;
}

}  // namespace

bool on_main_thread() {
    if (!g_main_thread_known.load(std::memory_order_acquire)) {
        g_main_thread.store(look_up_main_thread(), std::memory_order_relaxed);
        g_main_thread_known.store(true, std::memory_order_release);
    }
    const unsigned long main = g_main_thread.load(std::memory_order_relaxed);
    return main != 0 && PyThread_get_thread_ident() == main;
}

bool check_signals(void*) noexcept { return PyErr_CheckSignals() != 0; }

bool check_signals_released(void* context) noexcept {
    return static_cast<ReleaseGil*>(context)->held([] { return PyErr_CheckSignals() != 0; });
}

void raise_pending_interrupt() {
    if (!PyErr_Occurred()) PyErr_SetString(runtime_failure_type(), "a call stopped without a pending exception");
    throw PythonErrorSet{};
}

}  // namespace tavrix::py::detail
