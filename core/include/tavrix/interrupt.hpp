// Stopping a long engine call at its caller's request. A caller that may want a call to stop
// early (the Python binding on a pending Ctrl-C) makes an `Interrupt` around a check of its
// own and hands the call the `Stop` it gives; the call's long loops poll that `Stop`. Once the
// check says stop, every poll says so from then on, and the call unwinds with an error of kind
// `ErrorKind::Interrupted`, handing back nothing it had half built. A default `Stop` never
// stops, so a call without one runs exactly as before.
//
// Threading: the check runs only on the thread that made the `Interrupt` (it may need that
// thread's own state, as the interpreter lock), at most once per interval, measured from the
// end of the previous check; on any other thread (the pool's workers) a poll only reads the
// answer the check latched. A poll costs a coarse clock read (a few nanoseconds) on the owning
// thread and a flag read elsewhere: loops poll once per unit of work of a microsecond or more.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include "tavrix/error.hpp"

namespace tavrix {

class Interrupt;

// What a long loop polls: an `Interrupt`, or none (a default `Stop` never stops). A small value,
// copied into pool tasks.
class Stop {
public:
    constexpr Stop() noexcept = default;

    // Whether the call must stop; on the owning thread this may run the caller's check.
    bool requested() const noexcept;
    // The same, but on the owning thread the check runs now whatever the interval: for a wait
    // that a signal broke off (a system call that failed with EINTR), which must learn whether
    // that signal stops the call before it waits again.
    bool requested_now() const noexcept;
    // Whether the check has already said stop (never runs it): what a call reads after a
    // parallel loop, to tell a loop cut short from a finished one.
    bool stopped() const noexcept;

private:
    friend class Interrupt;
    explicit Stop(Interrupt& interrupt) noexcept : interrupt_(&interrupt) {}
    Interrupt* interrupt_ = nullptr;
};

class Interrupt {
public:
    // The caller's check: true when the call must stop. It must not throw.
    using Check = bool (*)(void* context) noexcept;

    // The check runs first `interval` after construction, then `interval` after each run, on
    // the constructing thread only. Times are read from a coarse monotonic clock (a few
    // milliseconds of resolution, a few nanoseconds a read).
    Interrupt(Check check, void* context, std::chrono::nanoseconds interval) noexcept;
    Interrupt(const Interrupt&) = delete;
    Interrupt& operator=(const Interrupt&) = delete;

    // The handle that the call's loops poll; valid while this Interrupt lives.
    Stop stop() noexcept { return Stop(*this); }

    bool poll() noexcept;
    // poll() without waiting for the interval.
    bool poll_now() noexcept;
    bool stopped() const noexcept { return stopped_.load(std::memory_order_relaxed); }

private:
    Check check_;
    void* context_;
    std::int64_t interval_;  // ns
    std::int64_t next_;      // ns on the coarse clock; read and written by the owning thread only
    std::thread::id owner_;
    std::atomic<bool> stopped_{false};
};

inline bool Stop::requested() const noexcept { return interrupt_ != nullptr && interrupt_->poll(); }
inline bool Stop::requested_now() const noexcept { return interrupt_ != nullptr && interrupt_->poll_now(); }
inline bool Stop::stopped() const noexcept { return interrupt_ != nullptr && interrupt_->stopped(); }

// The error of a call that stopped at its caller's request: kind Interrupted, no detail.
inline std::unexpected<TavrixError> interrupted() { return fail(ErrorKind::Interrupted, std::string()); }

}  // namespace tavrix
