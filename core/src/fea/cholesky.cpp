#include "fea/cholesky.hpp"

#include <algorithm>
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

// CHOLMOD reaches the engine's dense kernels only when no library loaded into the global
// symbol scope before the engine defines the same names (a program linked against the system
// BLAS, or a module loaded with RTLD_GLOBAL). Then its calls go to whatever BLAS that is, which
// may share unlocked buffers between threads: a supernodal factorisation of a small dense
// matrix, run once, tells, and without the engine's kernels the CHOLMOD calls take turns.
bool own_kernels() {
    static const bool reached = [] {
        cholmod_common c;
        cholmod_start(&c);
        c.print = 0;
        c.supernodal = CHOLMOD_SUPERNODAL;
        cholmod_sparse* a = cholmod_allocate_sparse(3, 3, 6, 1, 1, -1, CHOLMOD_REAL, &c);
        bool ok = false;
        if (a) {
            const int p[] = {0, 3, 5, 6}, i[] = {0, 1, 2, 1, 2, 2};
            const double x[] = {4.0, 1.0, 1.0, 4.0, 1.0, 4.0};
            std::copy(p, p + 4, static_cast<int*>(a->p));
            std::copy(i, i + 6, static_cast<int*>(a->i));
            std::copy(x, x + 6, static_cast<double*>(a->x));
            cholmod_factor* l = cholmod_analyze(a, &c);
            if (l) {
                cholmod_factorize(a, l, &c);
                cholmod_free_factor(&l, &c);
            }
            cholmod_free_sparse(&a, &c);
            ok = dense_kernels_reached();
        }
        cholmod_finish(&c);
        return ok;
    }();
    return reached;
}

std::mutex g_foreign_blas;

// Holds the lock that serialises CHOLMOD calls when its BLAS is not the engine's.
std::unique_lock<std::mutex> foreign_blas_turn() {
    return own_kernels() ? std::unique_lock<std::mutex>() : std::unique_lock<std::mutex>(g_foreign_blas);
}

}  // namespace

Cholesky::Cholesky() {
    use_one_blas_thread();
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
    if (auto ok = analyse(lower); !ok) return ok;
    return numeric(lower);
}

std::expected<void, std::string> finite_entries(const LowerMatrix& lower) {
    for (int col = 0; col < lower.outerSize(); ++col) {
        for (LowerMatrix::InnerIterator it(lower, col); it; ++it) {
            if (!std::isfinite(it.value())) {
                return std::unexpected("non-finite entry in row " + std::to_string(it.row()) + ", column " +
                                       std::to_string(col));
            }
        }
    }
    return {};
}

std::expected<void, std::string> Cholesky::analyse(const LowerMatrix& lower) {
    if (auto ok = finite_entries(lower); !ok) {
        // A failed analysis leaves no factor behind, as before the check.
        if (m_cholmodFactor) cholmod_free_factor(&m_cholmodFactor, &m_cholmod);
        m_cholmodFactor = nullptr;
        m_analysisIsOk = false;
        m_factorizationIsOk = false;
        return ok;
    }
    return analyse_pattern(lower);
}

std::expected<void, std::string> Cholesky::analyse_pattern(const LowerMatrix& lower, std::vector<int> order) {
    cholmod_common& c = m_cholmod;
    if (m_cholmodFactor) {
        cholmod_free_factor(&m_cholmodFactor, &c);
        m_cholmodFactor = nullptr;
    }
    m_analysisIsOk = false;
    m_factorizationIsOk = false;
    // The pattern alone: CHOLMOD's ordering and symbolic factorisation never need the values,
    // and handing it none guarantees it reads none.
    cholmod_sparse a = Eigen::viewAsCholmod(lower.selfadjointView<Eigen::Lower>());
    a.xtype = CHOLMOD_PATTERN;
    a.x = nullptr;
    if (order.empty()) {
        m_cholmodFactor = cholmod_analyze(&a, &c);
    } else {
        // A given order is taken as it stands, not postordered again: the order from the
        // mesh follows minimum degree's own (postordered) elimination tree, and postordering
        // it once more made the analysis, the factorisation and the solve slightly slower.
        c.method[0].ordering = CHOLMOD_GIVEN;
        c.postorder = 0;
        m_cholmodFactor = cholmod_analyze_p(&a, order.data(), nullptr, 0, &c);
        c.method[0].ordering = CHOLMOD_AMD;
        c.postorder = 1;
    }
    if (!m_cholmodFactor || c.status < CHOLMOD_OK) return std::unexpected(describe_status(c.status));
    m_isInitialized = true;
    m_analysisIsOk = true;
    return {};
}

std::expected<void, std::string> Cholesky::numeric(const LowerMatrix& lower) {
    cholmod_common& c = m_cholmod;
    cholmod_sparse a = Eigen::viewAsCholmod(lower.selfadjointView<Eigen::Lower>());
    const auto turn = foreign_blas_turn();
    const int ok = cholmod_factorize_p(&a, m_shiftOffset, nullptr, 0, m_cholmodFactor, &c);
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
        const auto turn = foreign_blas_turn();
        const Eigen::Matrix<double, Eigen::Dynamic, 3> x = factor.solve(rhs);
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
