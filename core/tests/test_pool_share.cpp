// An engine call running alone has the whole pool; one that overlaps another keeps to its thread.
#include <gtest/gtest.h>

#include <tbb/task_arena.h>

#include <future>

#include "parallel/pool_share.hpp"

using tavrix::parallel::share_pool;

TEST(PoolShare, AloneTheCallHasThePoolBesideAnotherItsOwnThread) {
    const int pool = tbb::this_task_arena::max_concurrency();
    EXPECT_EQ(share_pool([] { return tbb::this_task_arena::max_concurrency(); }), pool);

    // A call held open on another thread until the second one has looked.
    std::promise<void> entered, release;
    std::shared_future<void> go = release.get_future().share();
    auto first = std::async(std::launch::async, [&] {
        return share_pool([&] {
            entered.set_value();
            go.wait();
            return tbb::this_task_arena::max_concurrency();
        });
    });
    entered.get_future().wait();
    EXPECT_EQ(share_pool([] { return tbb::this_task_arena::max_concurrency(); }), 1);
    release.set_value();
    EXPECT_EQ(first.get(), pool);

    // Once the other call has ended, a call has the pool again.
    EXPECT_EQ(share_pool([] { return tbb::this_task_arena::max_concurrency(); }), pool);
}
