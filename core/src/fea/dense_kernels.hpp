// The dense kernels under CHOLMOD, defined by the engine (dense_kernels.cpp).
#pragma once

namespace tavrix::fea {

// Sets the dense kernels to one thread per call (done once per process).
void use_one_blas_thread();

// Whether CHOLMOD's dense factorisation has called the engine's kernels at least once.
bool dense_kernels_reached();

}  // namespace tavrix::fea
