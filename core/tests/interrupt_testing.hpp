// The interruption tests' caller: a check that counts its runs and says stop from its
// `fire_at`-th run on (never when fire_at is 0), and the test every stoppable call passes.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <utility>

#include "tavrix/interrupt.hpp"

namespace tavrix::testing {

struct Trigger {
    int fire_at = 0;
    int runs = 0;

    static bool check(void* self) noexcept {
        Trigger& t = *static_cast<Trigger*>(self);
        ++t.runs;
        return t.fire_at > 0 && t.runs >= t.fire_at;
    }
};

// Runs `call(stop)` under an Interrupt of zero interval: every poll on this thread runs the check.
template <class Call>
auto under(Trigger& trigger, Call&& call) {
    Interrupt interrupt(&Trigger::check, &trigger, std::chrono::nanoseconds(0));
    return std::forward<Call>(call)(interrupt.stop());
}

// `call(stop)` returns a Result. Under a check that never fires it must poll and give what it
// gives without a Stop, as `same(plain, polled)` checks; under a check that fires at its first
// run, and (for a call whose polls on this thread are the same from run to run) at its last,
// it must end in Interrupted with the check run exactly that often, no later poll running it.
template <class Call, class Same>
void expect_stoppable(Call&& call, Same&& same, bool same_polls_every_run = true) {
    const auto plain = call(Stop{});
    ASSERT_TRUE(plain) << plain.error().message();
    Trigger never;
    const auto polled = under(never, call);
    ASSERT_TRUE(polled) << polled.error().message();
    ASSERT_GT(never.runs, 0) << "the call never polled";
    same(*plain, *polled);
    for (const int fire_at : {1, same_polls_every_run ? never.runs : 1}) {
        Trigger firing{fire_at};
        const auto stopped = under(firing, call);
        ASSERT_FALSE(stopped) << "not stopped at poll " << fire_at << " of " << never.runs;
        EXPECT_EQ(stopped.error().kind, ErrorKind::Interrupted) << stopped.error().message();
        EXPECT_EQ(firing.runs, fire_at);
    }
}

}  // namespace tavrix::testing
