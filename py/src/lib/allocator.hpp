// How the module sets up the C library's allocator for the analyses it runs.
#pragma once

namespace tavrix::py {

// Fixes the allocator's thresholds, once, when the module starts (see allocator.cpp).
void settle_allocator();

}  // namespace tavrix::py
