// Releases the interpreter lock for the duration of an engine call.
#pragma once

#include <utility>

#include "binding/python.hpp"

namespace tavrix::py {

class ReleaseGil {
public:
    ReleaseGil() : state_(PyEval_SaveThread()) {}
    ReleaseGil(const ReleaseGil&) = delete;
    ReleaseGil& operator=(const ReleaseGil&) = delete;
    ~ReleaseGil() { PyEval_RestoreThread(state_); }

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

}  // namespace tavrix::py
