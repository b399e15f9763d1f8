// Engine calls that run side by side (several threads analysing sections at once) each keep to
// their own thread. The cores are busy with the other calls already, so the pool's workers could
// only move between calls, and a call would wait at the end of a parallel loop for a part that a
// worker took and then lost its core to another thread. A call running alone uses the whole
// pool. The results are the same either way: the engine's parallel loops give the same bits for
// any number of workers.
#pragma once

#include <tbb/task_arena.h>

#include <utility>

namespace tavrix::parallel {

// Counts a call for as long as it runs; `alone` tells whether it was the only one when it began.
class RunningCall {
public:
    RunningCall();
    ~RunningCall();
    RunningCall(const RunningCall&) = delete;
    RunningCall& operator=(const RunningCall&) = delete;
    bool alone() const { return alone_; }

private:
    bool alone_;
};

// Runs `work` on the pool when no other call shares it, else on the calling thread only.
template <class Work>
auto share_pool(Work&& work) -> decltype(work()) {
    const RunningCall call;
    if (call.alone()) return std::forward<Work>(work)();
    tbb::task_arena own(1, 1);
    return own.execute(std::forward<Work>(work));
}

}  // namespace tavrix::parallel
