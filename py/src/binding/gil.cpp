#include "binding/gil.hpp"

#include <atomic>

#include "binding/errors.hpp"

namespace tavrix::py::detail {
namespace {

// The main thread's identity, looked up once (0: not yet, or the lookup failed and no thread
// counts as the main one).
std::atomic<unsigned long> g_main_thread{0};
std::atomic<bool> g_main_thread_known{false};

unsigned long look_up_main_thread() {
    Ref threading = Ref::steal(PyImport_ImportModule("threading"));
    Ref main = threading ? Ref::steal(PyObject_CallMethod(threading.get(), "main_thread", nullptr)) : Ref();
    Ref ident = main ? Ref::steal(PyObject_GetAttrString(main.get(), "ident")) : Ref();
    unsigned long id = ident ? PyLong_AsUnsignedLong(ident.get()) : 0;
    if (PyErr_Occurred()) {
        PyErr_Clear();
        id = 0;
    }
    return id == static_cast<unsigned long>(-1) ? 0 : id;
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
