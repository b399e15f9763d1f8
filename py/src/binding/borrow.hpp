// Run-time borrow flag of the classes that are built up in place: many readers or one
// writer at a time, checked while the interpreter lock may be released around engine calls.
#pragma once

#include <atomic>

#include "binding/errors.hpp"

namespace tavrix::py {

class BorrowFlag {
public:
    class Shared {
    public:
        explicit Shared(BorrowFlag& f) : flag_(&f) {
            int now = flag_->state_.load();
            do {
                if (now < 0) raise_runtime_error("Already mutably borrowed");
            } while (!flag_->state_.compare_exchange_weak(now, now + 1));
        }
        Shared(const Shared&) = delete;
        Shared& operator=(const Shared&) = delete;
        ~Shared() { flag_->state_.fetch_sub(1); }

    private:
        BorrowFlag* flag_;
    };

    class Exclusive {
    public:
        explicit Exclusive(BorrowFlag& f) : flag_(&f) {
            int expected = 0;
            if (!flag_->state_.compare_exchange_strong(expected, -1)) raise_runtime_error("Already borrowed");
        }
        Exclusive(const Exclusive&) = delete;
        Exclusive& operator=(const Exclusive&) = delete;
        ~Exclusive() { flag_->state_.store(0); }

    private:
        BorrowFlag* flag_;
    };

    Shared shared() { return Shared(*this); }
    Exclusive exclusive() { return Exclusive(*this); }

private:
    std::atomic<int> state_{0};  // >0 readers, -1 one writer
};

}  // namespace tavrix::py
