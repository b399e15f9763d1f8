#include "fea/cholesky.hpp"

#include <dlfcn.h>
#include <omp.h>

#include <cmath>
#include <mutex>
#include <new>
#include <string>

#include "tavrix/format.hpp"

namespace tavrix::fea {
namespace {

std::string describe_status(int status) {
    switch (status) {
        case CHOLMOD_OUT_OF_MEMORY: return "out of memory";
        case CHOLMOD_TOO_LARGE: return "index overflow";
        case CHOLMOD_INVALID: return "invalid input";
        case CHOLMOD_NOT_INSTALLED: return "method not installed";
        case CHOLMOD_NOT_POSDEF: return "not positive definite";
        default: return "status " + std::to_string(status);
    }
}

// CHOLMOD runs some loops of the factorisation on an OpenMP team of its own, four threads
// fixed when the library was built. Beside the engine's pool those threads only compete for
// the cores: with several analyses at once (parallel test runs, several Python threads) they
// spin-wait at every supernode and a small solve took seconds instead of milliseconds,
// while one large solve gains nothing from them. The nesting limit is an OpenMP setting of
// the calling thread only, so lowering it for the duration of a CHOLMOD call runs CHOLMOD on
// that thread and leaves every other thread's OpenMP alone.
class OpenMpOff {
public:
    OpenMpOff() : saved_(omp_get_max_active_levels()) { omp_set_max_active_levels(0); }
    ~OpenMpOff() { omp_set_max_active_levels(saved_); }
    OpenMpOff(const OpenMpOff&) = delete;
    OpenMpOff& operator=(const OpenMpOff&) = delete;

private:
    int saved_;
};

// The BLAS behind CHOLMOD's supernodal kernels is whichever libblas the system provides.
// OpenBLAS built with its pthreads server is safe to call from several threads at once; it is
// held to one thread per call so that it never competes with the engine's pool (a threaded BLAS
// under the pool was measured many times slower). OpenBLAS built without threading shares an
// unlocked buffer pool: two factorisations at once corrupt each other's dense blocks
// (non-positive pivots in sound systems, wrong solutions), so with that build the CHOLMOD calls
// that reach BLAS take turns. The reference BLAS keeps no state and needs neither.
class BlasGuard {
public:
    BlasGuard() : lock_(policy().serialise ? std::unique_lock<std::mutex>(policy().mutex) : std::unique_lock<std::mutex>()) {}

private:
    struct Policy {
        bool serialise = false;
        std::mutex mutex;
        Policy() {
            using GetParallel = int (*)();
            using SetThreads = void (*)(int);
            const auto get_parallel = reinterpret_cast<GetParallel>(dlsym(RTLD_DEFAULT, "openblas_get_parallel"));
            const auto set_threads = reinterpret_cast<SetThreads>(dlsym(RTLD_DEFAULT, "openblas_set_num_threads"));
            if (!get_parallel) return;  // not OpenBLAS: the reference BLAS is reentrant
            if (set_threads) set_threads(1);
            serialise = get_parallel() != 1;  // 1: pthreads server; 0: no threading; 2: OpenMP
        }
    };
    static Policy& policy() {
        static Policy p;
        return p;
    }
    std::unique_lock<std::mutex> lock_;
};
}  // namespace

Cholesky::Cholesky() {
    cholmod_common& c = m_cholmod;
    // The engine writes nothing to the terminal: CHOLMOD reports through its status only.
    c.print = 0;
    // One ordering, approximate minimum degree, rows denser than 10 sqrt(n) set aside,
    // aggressive absorption on.
    c.nmethods = 1;
    c.method[0].ordering = CHOLMOD_AMD;
    c.method[0].prune_dense = 10.0;
    c.method[0].aggressive = 1;
    c.postorder = 1;
    // Always supernodal L·Lᵀ: a simplicial L·D·Lᵀ would pass an indefinite system whose
    // pivots are merely non-zero, and the supernodal kernel is the fast one on these meshes.
    c.supernodal = CHOLMOD_SUPERNODAL;
    c.supernodal_switch = 1.0;
    c.nrelax[0] = 4;
    c.nrelax[1] = 16;
    c.nrelax[2] = 48;
    c.zrelax[0] = 0.8;
    c.zrelax[1] = 0.1;
    c.zrelax[2] = 0.05;
    c.final_asis = 1;
}

std::size_t Cholesky::size() const { return m_cholmodFactor ? m_cholmodFactor->n : 0; }

std::expected<void, std::string> Cholesky::factor(const LowerMatrix& lower) {
    cholmod_common& c = m_cholmod;
    if (m_cholmodFactor) {
        cholmod_free_factor(&m_cholmodFactor, &c);
        m_cholmodFactor = nullptr;
    }
    m_analysisIsOk = false;
    m_factorizationIsOk = false;
    // A degenerate element leaves infinite or NaN entries. Optimised LAPACK kernels test a
    // pivot with "<= 0", which a NaN passes, so they are caught here instead.
    for (int col = 0; col < lower.outerSize(); ++col) {
        for (LowerMatrix::InnerIterator it(lower, col); it; ++it) {
            if (!std::isfinite(it.value())) {
                return std::unexpected("non-finite entry in row " + std::to_string(it.row()) + ", column " +
                                       std::to_string(col));
            }
        }
    }
    const OpenMpOff serial;
    cholmod_sparse a = Eigen::viewAsCholmod(lower.selfadjointView<Eigen::Lower>());
    m_cholmodFactor = cholmod_analyze(&a, &c);
    if (!m_cholmodFactor || c.status < CHOLMOD_OK) return std::unexpected(describe_status(c.status));
    m_isInitialized = true;
    m_analysisIsOk = true;

    int ok = 0;
    {
        const BlasGuard blas;
        ok = cholmod_factorize_p(&a, m_shiftOffset, nullptr, 0, m_cholmodFactor, &c);
    }
    if (!ok || c.status < CHOLMOD_OK) return std::unexpected(describe_status(c.status));
    if (c.status == CHOLMOD_NOT_POSDEF || m_cholmodFactor->minor < m_cholmodFactor->n) {
        return std::unexpected("non-positive pivot at column " + std::to_string(m_cholmodFactor->minor) +
                               " of the elimination order");
    }
    m_factorizationIsOk = true;
    m_info = Eigen::Success;
    return {};
}

Result<std::array<std::vector<double>, 3>> solve_three(const Cholesky& factor,
                                                       const std::vector<double>& b0,
                                                       const std::vector<double>& b1,
                                                       const std::vector<double>& b2) {
    const auto n = static_cast<Eigen::Index>(b0.size());
    try {
        Eigen::Matrix<double, Eigen::Dynamic, 3> rhs(n, 3);
        rhs.col(0) = Eigen::Map<const Eigen::VectorXd>(b0.data(), n);
        rhs.col(1) = Eigen::Map<const Eigen::VectorXd>(b1.data(), n);
        rhs.col(2) = Eigen::Map<const Eigen::VectorXd>(b2.data(), n);
        const OpenMpOff serial;
        Eigen::Matrix<double, Eigen::Dynamic, 3> x;
        {
            const BlasGuard blas;
            x = factor.solve(rhs);
        }
        if (factor.info() != Eigen::Success) {
            return fail(ErrorKind::SingularWarpingSystem,
                        "warping solve failed: " + quoted_word("out of memory"));
        }
        std::array<std::vector<double>, 3> out;
        for (int j = 0; j < 3; ++j) out[j].assign(x.col(j).data(), x.col(j).data() + n);
        return out;
    } catch (const std::bad_alloc&) {
        return fail(ErrorKind::SingularWarpingSystem, "warping solve failed: " + quoted_word("out of memory"));
    }
}

}  // namespace tavrix::fea
