#include "tavrix/interrupt.hpp"

#include <time.h>

namespace tavrix {
namespace {

// Nanoseconds on a monotonic clock. The coarse clock is read without a system call in a few
// nanoseconds, so that loops may poll per item; its resolution (the kernel tick) is far finer
// than the intervals it serves.
std::int64_t now_ns() noexcept {
    timespec t{};
#ifdef CLOCK_MONOTONIC_COARSE
    clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
#else
    clock_gettime(CLOCK_MONOTONIC, &t);
#endif
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

}  // namespace

Interrupt::Interrupt(Check check, void* context, std::chrono::nanoseconds interval) noexcept
    : check_(check), context_(context), interval_(interval.count()), next_(now_ns() + interval_),
      owner_(std::this_thread::get_id()) {}

bool Interrupt::poll() noexcept {
    if (stopped()) return true;
    if (std::this_thread::get_id() != owner_) return false;
    if (now_ns() < next_) return false;
    return poll_now();
}

bool Interrupt::poll_now() noexcept {
    if (stopped()) return true;
    if (std::this_thread::get_id() != owner_) return false;
    const bool stop = check_(context_);
    // From the end of the check: a check that had to wait (for the interpreter lock) does not
    // bring the next one closer.
    next_ = now_ns() + interval_;
    if (stop) stopped_.store(true, std::memory_order_relaxed);
    return stop;
}

}  // namespace tavrix
