/*
 * Keeps one shared count of running calls: each RunningCall adds itself while it lives and is
 * alone if the count was zero when it began.
 */
#include "parallel/pool_share.hpp"

#include <atomic>

namespace tavrix::parallel {
namespace {

std::atomic<int> g_running{0};

}  // namespace

// fetch_add returns the count before this increment, so zero means no other call was running then.
RunningCall::RunningCall() : alone_(g_running.fetch_add(1, std::memory_order_relaxed) == 0) {}

RunningCall::~RunningCall() { g_running.fetch_sub(1, std::memory_order_relaxed); }

}  // namespace tavrix::parallel
