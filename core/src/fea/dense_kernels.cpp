// The dense kernels under CHOLMOD's supernodal factorisation, and the OpenMP entry points it
// calls, both resolved inside the engine.
//
// CHOLMOD reaches its BLAS and LAPACK routines by their Fortran names. The definitions below
// come first in its symbol lookup (the module or program that holds the engine is searched
// before the libraries CHOLMOD itself depends on) and forward them to the OpenBLAS of the
// scipy-openblas32 package, whose symbols carry a "scipy_" prefix: it picks its kernels by the
// processor's features when it loads (a generic kernel on a processor it does not know, never
// one whose instructions the processor lacks). Its other level-3 routines and Cholesky take a
// work buffer under a process-wide lock at every call, so those (the rank-k update, the
// triangular solves and the factorisation of a diagonal block) are the engine's own, on its
// products and on kernels of the engine for the smallest blocks. The products of small blocks
// take no buffer where OpenBLAS has small-matrix kernels for the processor (it has for the
// build machine's).
//
// CHOLMOD wraps a few loops of each supernode in OpenMP parallel regions. The engine keeps
// every CHOLMOD call on the calling thread (its parallelism is one analysis per thread, and
// the pool's), so the regions run as the team of one thread they were under the OpenMP
// runtime, without the runtime's team set-up and barrier wake-ups at every supernode.
#include "fea/dense_kernels.hpp"

#include <atomic>
#include <cstddef>
#include <mutex>

#include "fea/small_dense.hpp"

namespace {
// Set by the first call that reaches the forwarders below.
std::atomic<bool> g_reached{false};

bool is(const char* flag, char c) { return (*flag | 0x20) == (c | 0x20); }
bool transposed(const char* flag) { return is(flag, 'T') || is(flag, 'C'); }

}  // namespace

extern "C" {

// OpenBLAS interface (32-bit integers; the character arguments' hidden lengths are not read).
void scipy_dgemm_(const char*, const char*, const int*, const int*, const int*, const double*, const double*,
                  const int*, const double*, const int*, const double*, double*, const int*);
void scipy_dgemv_(const char*, const int*, const int*, const double*, const double*, const int*, const double*,
                  const int*, const double*, double*, const int*);
void scipy_dsyrk_(const char*, const char*, const int*, const int*, const double*, const double*, const int*,
                  const double*, double*, const int*);
void scipy_dtrsm_(const char*, const char*, const char*, const char*, const int*, const int*, const double*,
                  const double*, const int*, double*, const int*);
void scipy_dtrsv_(const char*, const char*, const char*, const int*, const double*, const int*, double*,
                  const int*);
void scipy_dpotrf_(const char*, const int*, double*, const int*, int*);
// Complex routines: CHOLMOD's complex factorisation references them; the engine never calls it.
void scipy_zgemm_(const char*, const char*, const int*, const int*, const int*, const void*, const void*,
                  const int*, const void*, const int*, const void*, void*, const int*);
void scipy_zgemv_(const char*, const int*, const int*, const void*, const void*, const int*, const void*,
                  const int*, const void*, void*, const int*);
void scipy_zherk_(const char*, const char*, const int*, const int*, const double*, const void*, const int*,
                  const double*, void*, const int*);
void scipy_ztrsm_(const char*, const char*, const char*, const char*, const int*, const int*, const void*,
                  const void*, const int*, void*, const int*);
void scipy_ztrsv_(const char*, const char*, const char*, const int*, const void*, const int*, void*, const int*);
void scipy_zpotrf_(const char*, const int*, void*, const int*, int*);
void scipy_openblas_set_num_threads(int);

}  // extern "C"

// The level-3 routines CHOLMOD calls on each supernode, other than the product: OpenBLAS takes a
// process-wide lock for the work buffer of each of them, on which analyses running side by side
// queued at every supernode. These split their blocks in halves down to blocks of kBase columns,
// done by the engine's own kernels, and do the rest with products.
namespace {

constexpr int kBase = 16;
const double kMinusOne = -1.0;

// C := alpha A Aᵀ + beta C on the lower triangle of the n × n matrix C; A is n × k.
void syrk_lower(int n, int k, double alpha, const double* a, int lda, double beta, double* c, int ldc) {
    if (n <= kBase) {
        tavrix::fea::small::syrk_lower(n, k, alpha, a, lda, beta, c, ldc);
        return;
    }
    const int n1 = n / 2, n2 = n - n1;
    syrk_lower(n1, k, alpha, a, lda, beta, c, ldc);
    scipy_dgemm_("N", "T", &n2, &n1, &k, &alpha, a + n1, &lda, a, &lda, &beta, c + n1, &ldc);
    syrk_lower(n2, k, alpha, a + n1, lda, beta, c + n1 + std::size_t(n1) * ldc, ldc);
}

// B := alpha B L⁻ᵀ; B is m × n, L is n × n lower triangular.
void trsm_right_lower_transposed(int m, int n, double alpha, const double* l, int ldl, double* b, int ldb) {
    if (n <= kBase) {
        tavrix::fea::small::trsm_right_lower_transposed(m, n, alpha, l, ldl, b, ldb);
        return;
    }
    const int n1 = n / 2, n2 = n - n1;
    double* b2 = b + std::size_t(n1) * ldb;
    trsm_right_lower_transposed(m, n1, alpha, l, ldl, b, ldb);
    // X2 L22ᵀ = alpha B2 - X1 L21ᵀ
    scipy_dgemm_("N", "T", &m, &n2, &n1, &kMinusOne, b, &ldb, l + n1, &ldl, &alpha, b2, &ldb);
    trsm_right_lower_transposed(m, n2, 1.0, l + n1 + std::size_t(n1) * ldl, ldl, b2, ldb);
}

// The Cholesky factor of the lower triangle of A, in place; LAPACK's info.
int potrf_lower(int n, double* a, int lda) {
    if (n <= 2 * kBase) return tavrix::fea::small::potrf_lower(n, a, lda);
    const int n1 = n / 2, n2 = n - n1;
    if (const int info = potrf_lower(n1, a, lda); info != 0) return info;
    double* a21 = a + n1;
    double* a22 = a + n1 + std::size_t(n1) * lda;
    trsm_right_lower_transposed(n2, n1, 1.0, a, lda, a21, lda);
    syrk_lower(n2, n1, -1.0, a21, lda, 1.0, a22, lda);
    const int info = potrf_lower(n2, a22, lda);
    return info == 0 ? 0 : n1 + info;
}

}  // namespace

extern "C" {

void dgemm_(const char* ta, const char* tb, const int* m, const int* n, const int* k,
                          const double* alpha, const double* a, const int* lda, const double* b, const int* ldb,
                          const double* beta, double* c, const int* ldc) {
    scipy_dgemm_(ta, tb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
}
void dgemv_(const char* t, const int* m, const int* n, const double* alpha, const double* a,
                          const int* lda, const double* x, const int* incx, const double* beta, double* y,
                          const int* incy) {
    scipy_dgemv_(t, m, n, alpha, a, lda, x, incx, beta, y, incy);
}
void dsyrk_(const char* uplo, const char* t, const int* n, const int* k, const double* alpha,
                          const double* a, const int* lda, const double* beta, double* c, const int* ldc) {
    if (is(uplo, 'L') && is(t, 'N')) {
        syrk_lower(*n, *k, *alpha, a, *lda, *beta, c, *ldc);
        return;
    }
    scipy_dsyrk_(uplo, t, n, k, alpha, a, lda, beta, c, ldc);
}
void dtrsm_(const char* side, const char* uplo, const char* t, const char* diag, const int* m,
                          const int* n, const double* alpha, const double* a, const int* lda, double* b,
                          const int* ldb) {
    if (is(uplo, 'L') && is(diag, 'N')) {
        if (is(side, 'R') && transposed(t)) {
            trsm_right_lower_transposed(*m, *n, *alpha, a, *lda, b, *ldb);
            return;
        }
        if (is(side, 'L') && (transposed(t) || is(t, 'N'))) {
            tavrix::fea::small::trsm_left_lower(transposed(t), *m, *n, *alpha, a, *lda, b, *ldb);
            return;
        }
    }
    scipy_dtrsm_(side, uplo, t, diag, m, n, alpha, a, lda, b, ldb);
}
void dtrsv_(const char* uplo, const char* t, const char* diag, const int* n, const double* a,
                          const int* lda, double* x, const int* incx) {
    scipy_dtrsv_(uplo, t, diag, n, a, lda, x, incx);
}
void dpotrf_(const char* uplo, const int* n, double* a, const int* lda, int* info) {
    if (!g_reached.load(std::memory_order_relaxed)) g_reached.store(true, std::memory_order_relaxed);
    if (is(uplo, 'L')) {
        *info = potrf_lower(*n, a, *lda);
        return;
    }
    scipy_dpotrf_(uplo, n, a, lda, info);
}
void zgemm_(const char* ta, const char* tb, const int* m, const int* n, const int* k,
                          const void* alpha, const void* a, const int* lda, const void* b, const int* ldb,
                          const void* beta, void* c, const int* ldc) {
    scipy_zgemm_(ta, tb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
}
void zgemv_(const char* t, const int* m, const int* n, const void* alpha, const void* a,
                          const int* lda, const void* x, const int* incx, const void* beta, void* y,
                          const int* incy) {
    scipy_zgemv_(t, m, n, alpha, a, lda, x, incx, beta, y, incy);
}
void zherk_(const char* uplo, const char* t, const int* n, const int* k, const double* alpha,
                          const void* a, const int* lda, const double* beta, void* c, const int* ldc) {
    scipy_zherk_(uplo, t, n, k, alpha, a, lda, beta, c, ldc);
}
void ztrsm_(const char* side, const char* uplo, const char* t, const char* diag, const int* m,
                          const int* n, const void* alpha, const void* a, const int* lda, void* b, const int* ldb) {
    scipy_ztrsm_(side, uplo, t, diag, m, n, alpha, a, lda, b, ldb);
}
void ztrsv_(const char* uplo, const char* t, const char* diag, const int* n, const void* a,
                          const int* lda, void* x, const int* incx) {
    scipy_ztrsv_(uplo, t, diag, n, a, lda, x, incx);
}
void zpotrf_(const char* uplo, const int* n, void* a, const int* lda, int* info) {
    scipy_zpotrf_(uplo, n, a, lda, info);
}

// CHOLMOD reads the clock around every dense call of its supernodal factorisation, only to add up
// time statistics that the engine never reads: two clock readings per call came to some 1.5 % of
// an analysis. Its clock stands still.
double SuiteSparse_time() { return 0.0; }

// A parallel region runs its body once, as thread 0 of a team of one.
void GOMP_parallel(void (*body)(void*), void* data, unsigned, unsigned) { body(data); }
int omp_get_thread_num() { return 0; }
int omp_get_num_threads() { return 1; }

}  // extern "C"

namespace tavrix::fea {

// One BLAS thread per call: the supernodes of these meshes are too small to gain from more,
// and several analyses at once (the engine's pool, several Python threads) would have the
// BLAS workers compete with them for the cores.
void use_one_blas_thread() {
    static std::once_flag once;
    std::call_once(once, [] { scipy_openblas_set_num_threads(1); });
}

bool dense_kernels_reached() { return g_reached.load(std::memory_order_relaxed); }

}  // namespace tavrix::fea
