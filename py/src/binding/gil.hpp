// The interpreter lock around engine calls: released for the engine's run, and taken back for
// a moment by the checks that let a long call stop on Ctrl-C.
#pragma once

#include <chrono>
#include <utility>

#include "binding/python.hpp"
#include "binding/ref.hpp"
#include "tavrix/interrupt.hpp"

namespace tavrix::py {

class ReleaseGil {
public:
    ReleaseGil() : state_(PyEval_SaveThread()) {}
    ReleaseGil(const ReleaseGil&) = delete;
    ReleaseGil& operator=(const ReleaseGil&) = delete;
    ~ReleaseGil() { PyEval_RestoreThread(state_); }

    // Holds the lock again while `f` runs (on the releasing thread only), then releases it.
    template <class F>
    auto held(F&& f) {
        PyEval_RestoreThread(state_);
        auto result = std::forward<F>(f)();
        state_ = PyEval_SaveThread();
        return result;
    }

private:
    PyThreadState* state_;
};

// Runs `work` (pure engine code: no Python objects) with the lock released; results are
// converted by the caller after the lock is held again.
template <class Work>
decltype(auto) without_gil(Work&& work) {
    ReleaseGil released;
    return std::forward<Work>(work)();
}

// Long engine calls that stop on Ctrl-C. `work(stop)` runs the engine call with a `Stop` whose
// check is the interpreter's own signal check, which runs the signal handlers: a pending SIGINT
// raises KeyboardInterrupt there, and the call unwinds at its next poll. The check runs at most
// every `kSignalCheckInterval`, on the calling thread. Handlers run only on the main thread, so
// elsewhere the call gets a `Stop` that never stops and no check takes the lock back.
//
// When the check stopped the call, the exception it left pending is raised and the engine's
// result, whatever it is, is dropped: nothing partial reaches Python. The check runs once more
// when the call has ended, whenever it last ran: a signal that came during the call's last
// stretch (after its last poll) ends it too, never lets it return as if no key had been pressed.
inline constexpr std::chrono::milliseconds kSignalCheckInterval{50};

namespace detail {
// Whether this thread is the one the interpreter runs signal handlers on.
bool on_main_thread();
// The interpreter's signal check with the lock held; `context` is unused.
bool check_signals(void* context) noexcept;
// The same from a thread that released the lock: `context` is its ReleaseGil.
bool check_signals_released(void* context) noexcept;
// Raises the exception that a check left pending (a runtime failure if there is none).
[[noreturn]] void raise_pending_interrupt();
}  // namespace detail

// With the lock held throughout (the interaction diagrams).
template <class Work>
auto interruptible(Work&& work) {
    if (!detail::on_main_thread()) return std::forward<Work>(work)(Stop{});
    Interrupt interrupt(&detail::check_signals, nullptr, kSignalCheckInterval);
    auto result = std::forward<Work>(work)(interrupt.stop());
    if (interrupt.poll_now()) detail::raise_pending_interrupt();
    return result;
}

// With the lock released for the engine's run.
template <class Work>
auto interruptible_without_gil(Work&& work) {
    if (!detail::on_main_thread()) return without_gil([&] { return std::forward<Work>(work)(Stop{}); });
    bool stopped = false;
    auto result = [&] {
        ReleaseGil released;
        Interrupt interrupt(&detail::check_signals_released, &released, kSignalCheckInterval);
        auto r = std::forward<Work>(work)(interrupt.stop());
        stopped = interrupt.stopped();
        return r;
    }();
    // The last check, with the lock held again.
    if (stopped || detail::check_signals(nullptr)) detail::raise_pending_interrupt();
    return result;
}

}  // namespace tavrix::py
