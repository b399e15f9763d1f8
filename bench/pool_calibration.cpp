// Prints the times of the two pool calibration loops ("latency <s>", "work <s>", the second on
// the first section read from standard input, see rc_sections.py) at the CPU count the process may
// use; run it under taskset. The ratio of two such times is the machine's own speed-up S_hw(k).
#include <cstdio>
#include <iostream>

#include "pool_calibration.hpp"
#include "rc_section_text.hpp"

int main() {
    const auto sections = bench::read_sections(std::cin);
    std::printf("latency %.9f\n", bench::calibration_latency());
    if (!sections.empty()) std::printf("work %.9f\n", bench::calibration_work(sections.front().section));
    return 0;
}
