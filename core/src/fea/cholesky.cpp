#include "fea/cholesky.hpp"

#include <cmath>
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

std::expected<void, std::string> Cholesky::analyse(const LowerMatrix& lower) {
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
    cholmod_sparse a = Eigen::viewAsCholmod(lower.selfadjointView<Eigen::Lower>());
    m_cholmodFactor = cholmod_analyze(&a, &c);
    if (!m_cholmodFactor || c.status < CHOLMOD_OK) return std::unexpected(describe_status(c.status));
    m_isInitialized = true;
    m_analysisIsOk = true;
    return {};
}

std::expected<void, std::string> Cholesky::numeric(const LowerMatrix& lower) {
    cholmod_common& c = m_cholmod;
    cholmod_sparse a = Eigen::viewAsCholmod(lower.selfadjointView<Eigen::Lower>());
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
