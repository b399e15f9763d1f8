// Dense kernels for the smallest blocks of a supernodal factorisation and solve, in the argument
// forms CHOLMOD uses (column-major storage, lower triangles), with no work buffer and no lock.
#pragma once

namespace tavrix::fea::small {

// C := alpha A Aᵀ + beta C on the lower triangle of the n × n matrix C; A is n × k.
void syrk_lower(int n, int k, double alpha, const double* a, int lda, double beta, double* c, int ldc);

// B := alpha B L⁻ᵀ; B is m × n, L is n × n lower triangular with its diagonal.
void trsm_right_lower_transposed(int m, int n, double alpha, const double* l, int ldl, double* b, int ldb);

// B := alpha L⁻¹ B, or alpha L⁻ᵀ B when `transposed`; B is m × n, L is m × m lower triangular
// with its diagonal.
void trsm_left_lower(bool transposed, int m, int n, double alpha, const double* l, int ldl, double* b, int ldb);

// The Cholesky factor L of the n × n matrix whose lower triangle A holds, in place; 0, or the
// (1-based) order of the first leading minor that is not positive definite, as LAPACK reports it.
int potrf_lower(int n, double* a, int lda);

}  // namespace tavrix::fea::small
