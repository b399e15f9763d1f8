#include "fea/cholesky.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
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
    // The natural order, not postordered: the assembly has numbered the unknowns in the order
    // of elimination already (a postordered minimum degree order of the mesh), and postordering
    // it once more made the analysis, the factorisation and the solve slightly slower.
    c.nmethods = 1;
    c.method[0].ordering = CHOLMOD_NATURAL;
    c.postorder = 0;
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

std::optional<std::pair<int, int>> first_non_finite(const SystemMatrix& matrix) {
    const double* const value = matrix.valuePtr();
    const auto nnz = static_cast<std::size_t>(matrix.nonZeros());
    // One pass without a branch per entry finds whether there is one at all; the place is
    // looked for only then.
    bool all_finite = true;
    for (std::size_t i = 0; i < nnz; ++i) all_finite &= std::abs(value[i]) <= std::numeric_limits<double>::max();
    if (all_finite) return std::nullopt;
    for (int col = 0; col < matrix.outerSize(); ++col) {
        for (SystemMatrix::InnerIterator it(matrix, col); it; ++it) {
            if (!std::isfinite(it.value())) return std::pair{static_cast<int>(it.row()), col};
        }
    }
    return std::nullopt;
}

std::expected<void, std::string> Cholesky::analyse(const SystemMatrix& upper) {
    cholmod_common& c = m_cholmod;
    if (m_cholmodFactor) {
        cholmod_free_factor(&m_cholmodFactor, &c);
        m_cholmodFactor = nullptr;
    }
    m_analysisIsOk = false;
    m_factorizationIsOk = false;
    // The pattern alone: CHOLMOD's symbolic factorisation never needs the values, and handing
    // it none guarantees it reads none.
    cholmod_sparse a = Eigen::viewAsCholmod(upper.selfadjointView<Eigen::Upper>());
    a.xtype = CHOLMOD_PATTERN;
    a.x = nullptr;
    m_cholmodFactor = cholmod_analyze(&a, &c);
    if (!m_cholmodFactor || c.status < CHOLMOD_OK) return std::unexpected(describe_status(c.status));
    m_isInitialized = true;
    m_analysisIsOk = true;
    return {};
}

std::expected<void, std::string> Cholesky::numeric(const SystemMatrix& upper) {
    cholmod_common& c = m_cholmod;
    cholmod_sparse a = Eigen::viewAsCholmod(upper.selfadjointView<Eigen::Upper>());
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

Result<std::array<std::vector<double>, 3>> solve_three(const Cholesky& factor, std::span<const int> node,
                                                       std::array<std::span<const double>, 3> rhs) {
    const auto n = static_cast<Eigen::Index>(node.size());
    try {
        Eigen::Matrix<double, Eigen::Dynamic, 3> b(n, 3);
        for (Eigen::Index j = 0; j < n; ++j) {
            for (int c = 0; c < 3; ++c) b(j, c) = rhs[c][node[j]];
        }
        const auto turn = foreign_blas_turn();
        const Eigen::Matrix<double, Eigen::Dynamic, 3> x = factor.solve(b);
        if (factor.info() != Eigen::Success) {
            return fail(ErrorKind::SingularWarpingSystem,
                        "warping solve failed: " + quoted_word("out of memory"));
        }
        std::array<std::vector<double>, 3> out;
        for (auto& o : out) o.resize(node.size());
        for (Eigen::Index j = 0; j < n; ++j) {
            for (int c = 0; c < 3; ++c) out[c][node[j]] = x(j, c);
        }
        return out;
    } catch (const std::bad_alloc&) {
        return fail(ErrorKind::SingularWarpingSystem, "warping solve failed: " + quoted_word("out of memory"));
    }
}

}  // namespace tavrix::fea
