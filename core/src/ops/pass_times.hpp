// Where a polygon operation spends its time, pass by pass: compiled in only for the benchmark
// build (CMake option TAVRIX_PASS_TIMES), where bench/boolean_passes.cpp reads it. Elsewhere every
// lap is nothing at all, so the release path carries no clock reads.
#pragma once

#ifdef TAVRIX_PASS_TIMES

#include <chrono>
#include <vector>

namespace tavrix::ops::pass_times {

struct Lap {
    const char* pass;  // a static name
    double seconds;
};

struct Log {
    std::vector<Lap> laps;
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
};

// The laps of the calling thread since its last start().
inline Log& log() {
    thread_local Log l;
    return l;
}

inline void start() {
    log().laps.clear();
    log().last = std::chrono::steady_clock::now();
}

// The time since the previous lap (or the start), spent in `pass`.
inline void lap(const char* pass) {
    Log& l = log();
    const auto now = std::chrono::steady_clock::now();
    l.laps.push_back(Lap{pass, std::chrono::duration<double>(now - l.last).count()});
    l.last = now;
}

}  // namespace tavrix::ops::pass_times

#define TAVRIX_LAP(pass) ::tavrix::ops::pass_times::lap(pass)

#else

#define TAVRIX_LAP(pass) ((void)0)

#endif
