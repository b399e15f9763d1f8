// The two-phase tableau simplex of the zone sizing, stored by rows of non-zeros so that a pivot
// costs the entries it changes: most of a sizing programme's tableau is zero (every constraint
// row has its own slack and artificial), and a dense pivot would sweep all of it.
#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "tavrix/rc/ec2/sizing.hpp"

namespace tavrix::rc::ec2 {
namespace {

constexpr double kEnteringThreshold = -1e-9;
constexpr double kPivotTolerance = 1e-12;  // pivot size and ratio ties
constexpr double kInfeasibility = 1e-6;
// An artificial driven out after phase 1 leaves on the lowest usable column unless that
// entry is this small against the row's largest, which would blow the row up.
constexpr double kTinyPivot = 1e-6;
constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

// The dense tableau with only its non-zero entries: row i holds the structural columns 0 ... n-1
// and the artificial columns n ... n+m-1 where it is not zero, in column order; an entry that
// becomes exactly zero is dropped, as a dense row would hold a zero there. Each column keeps
// the rows that gained an entry in it, which may since have lost it or be listed twice; a scan
// of the column drops those. The right-hand sides and the objective row are dense.
//
// A structural column whose only coefficient is +-1 in row i (a slack, after the row's sign is
// made right) starts as sigma times row i's artificial column, sigma = +-1; every pivot keeps
// that exactly (negation commutes with rounding), so the artificial column of such a row is
// not stored but read from its twin. In a sizing programme every row has one, which halves
// the entries a pivot touches.
class Tableau {
public:
    Tableau(const LinearProgramme& lp) : n_(lp.cost.size()), m_(lp.rows.size()) {
        rows_.resize(m_);
        rhs_.resize(m_);
        basis_.resize(m_);
        columns_.resize(n_ + m_);
        objective_.assign(n_ + m_, 0.0);
        mark_.assign(m_, 0);
        find_twins(lp);
        for (std::size_t i = 0; i < m_; ++i) {
            // Every right-hand side made non-negative; -0.0 is not negative and stays as it is.
            const bool negate = lp.rhs[i] < 0.0;
            auto& row = rows_[i];
            row.reserve(lp.rows[i].size() + 1);
            for (const LpTerm& t : lp.rows[i]) {
                if (t.value == 0.0) continue;  // a zero of the dense tableau
                row.push_back({t.column, negate ? -t.value : t.value});
                columns_[t.column].push_back(i);
            }
            if (twin_[i] == kNone) {
                row.push_back({n_ + i, 1.0});
                columns_[n_ + i].push_back(i);
            }
            rhs_[i] = negate ? -lp.rhs[i] : lp.rhs[i];
            basis_[i] = n_ + i;
        }
    }

    // Phase 1 prices the artificials at 1 and the structural columns at 0.
    void price_phase1() {
        std::vector<double> sum(n_ + m_, 0.0);
        for (std::size_t i = 0; i < m_; ++i)
            for (const LpTerm& t : rows_[i]) sum[t.column] += t.value;
        for (std::size_t i = 0; i < m_; ++i)
            if (twin_[i] != kNone) sum[n_ + i] = sign_[i] * sum[twin_[i]];
        for (std::size_t j = 0; j < n_ + m_; ++j) objective_[j] = (j < n_ ? 0.0 : 1.0) - sum[j];
        watch(n_ + m_);
    }

    // Phase 2 prices the structural columns at their costs and the artificials at 0. The
    // artificial columns never enter again and no decision reads them: they are dropped.
    void price_phase2(std::span<const double> cost) {
        for (auto& row : rows_)
            std::erase_if(row, [&](const LpTerm& t) { return t.column >= n_; });
        std::vector<double> sum(n_, 0.0);
        for (std::size_t i = 0; i < m_; ++i) {
            const double e = basis_[i] < n_ ? cost[basis_[i]] : 0.0;
            if (e == 0.0) continue;  // adds only zeros
            for (const LpTerm& t : rows_[i]) sum[t.column] += e * t.value;
        }
        for (std::size_t j = 0; j < n_; ++j) objective_[j] = cost[j] - sum[j];
        watch(n_);
    }

    // Pivots until no watched column has a reduced cost under the threshold (Bland's rule: the
    // lowest such column enters). False when the programme is unbounded.
    bool run(std::uint64_t& pivots) {
        for (;;) {
            const std::size_t k = lowest_entering();
            if (k == kNone) return true;
            gather(k);
            const std::size_t g = leaving_row();
            if (g == kNone) return false;
            pivot(g, k);
            ++pivots;
        }
    }

    // The artificial levels left after phase 1, summed in row order.
    double artificial_level() const {
        double sum = 0.0;
        for (std::size_t i = 0; i < m_; ++i)
            if (basis_[i] >= n_) sum += rhs_[i];
        return sum;
    }

    // Every artificial still basic (at a level of at most the phase-1 tolerance) set to 0 and
    // pivoted out on a structural column of its row; rows without one are redundant.
    void drive_out_artificials(std::uint64_t& pivots) {
        for (std::size_t i = 0; i < m_; ++i) {
            if (basis_[i] < n_) continue;
            std::size_t lowest = kNone, largest = kNone;
            double lowest_size = 0.0, largest_size = 0.0;
            for (const LpTerm& t : rows_[i]) {
                if (t.column >= n_) break;
                const double size = std::fabs(t.value);
                if (!(size > kPivotTolerance)) continue;
                if (lowest == kNone) lowest = t.column, lowest_size = size;
                if (size > largest_size) largest_size = size, largest = t.column;
            }
            if (lowest == kNone) continue;
            rhs_[i] = 0.0;
            const std::size_t k = lowest_size < kTinyPivot * largest_size ? largest : lowest;
            gather(k);
            pivot(i, k);
            ++pivots;
        }
    }

    std::vector<double> solution() const {
        std::vector<double> x(n_, 0.0);
        for (std::size_t i = 0; i < m_; ++i)
            if (basis_[i] < n_) x[basis_[i]] = rhs_[i];
        return x;
    }

private:
    const LpTerm* find(std::size_t r, std::size_t c) const {
        const auto& row = rows_[r];
        const auto it = std::lower_bound(row.begin(), row.end(), c,
                                         [](const LpTerm& t, std::size_t col) { return t.column < col; });
        return it != row.end() && it->column == c ? &*it : nullptr;
    }

    // The columns below `limit` that may enter are kept in a bit set, updated wherever a
    // reduced cost changes, so that finding the lowest does not sweep the objective row.
    void watch(std::size_t limit) {
        limit_ = limit;
        entering_.assign((n_ + m_ + 63) / 64, 0);
        for (std::size_t j = 0; j < limit_; ++j) update_entering(j);
    }

    void update_entering(std::size_t j) {
        if (j >= limit_) return;
        const std::uint64_t bit = std::uint64_t{1} << (j % 64);
        if (objective_[j] < kEnteringThreshold) entering_[j / 64] |= bit;
        else entering_[j / 64] &= ~bit;
    }

    std::size_t lowest_entering() const {
        for (std::size_t w = 0; w < entering_.size(); ++w)
            if (entering_[w]) return 64 * w + static_cast<std::size_t>(std::countr_zero(entering_[w]));
        return kNone;
    }

    // Row r's entry in column k, zero where none is stored; an artificial with a twin is read
    // from it.
    double value(std::size_t r, std::size_t k) const {
        if (k >= n_ && twin_[k - n_] != kNone) {
            const LpTerm* e = find(r, twin_[k - n_]);
            return e ? sign_[k - n_] * e->value : 0.0;
        }
        const LpTerm* e = find(r, k);
        return e ? e->value : 0.0;
    }

    // The twin of every row whose sign-corrected coefficients hold a structural column that is
    // +-1 there and zero in every other row (the lowest such column).
    void find_twins(const LinearProgramme& lp) {
        twin_.assign(m_, kNone);
        sign_.assign(m_, 0.0);
        twin_row_.assign(n_, kNone);
        std::vector<std::size_t> count(n_, 0);
        for (const auto& row : lp.rows)
            for (const LpTerm& t : row)
                if (t.value != 0.0) ++count[t.column];
        for (std::size_t i = 0; i < m_; ++i) {
            for (const LpTerm& t : lp.rows[i]) {
                if (count[t.column] != 1 || std::fabs(t.value) != 1.0 || twin_row_[t.column] != kNone) continue;
                twin_[i] = t.column;
                sign_[i] = lp.rhs[i] < 0.0 ? -t.value : t.value;
                twin_row_[t.column] = i;
                break;
            }
        }
    }

    // The rows with an entry in column k, once each and in row order, with their entries, into
    // `column_` (as (row, entry) pairs); the column's list is compacted to them. Rows that
    // gained an entry since the last gather sit unsorted at the list's end: a long list is put
    // in order by a sweep over the rows, a short one sorted.
    void gather(std::size_t k) {
        ++stamp_;
        column_.clear();
        const bool twin = k >= n_ && twin_[k - n_] != kNone;
        const double sign = twin ? sign_[k - n_] : 1.0;
        if (twin) k = twin_[k - n_];
        auto& list = columns_[k];
        if (!std::is_sorted(list.begin(), list.end())) {
            if (8 * list.size() > m_) {
                for (const std::size_t r : list) mark_[r] = stamp_;
                list.clear();
                for (std::size_t r = 0; r < m_; ++r)
                    if (mark_[r] == stamp_) list.push_back(r);
                ++stamp_;
            } else {
                std::sort(list.begin(), list.end());
            }
        }
        std::size_t kept = 0;
        for (const std::size_t r : list) {
            if (mark_[r] == stamp_) continue;
            mark_[r] = stamp_;
            const LpTerm* e = find(r, k);
            if (!e) continue;
            list[kept++] = r;
            column_.push_back({r, sign * e->value});
        }
        list.resize(kept);
    }

    // The ratio test on the gathered column: among rows whose entry exceeds the pivot
    // tolerance, the smallest rhs / entry; a ratio within the tolerance of the best replaces it
    // only when its basic variable has the lower index. Rows are examined in order.
    std::size_t leaving_row() {
        double best = std::numeric_limits<double>::infinity();
        std::size_t g = kNone;
        for (const auto& [r, v] : column_) {
            if (!(v > kPivotTolerance)) continue;
            const double ratio = rhs_[r] / v;
            if (ratio < best - kPivotTolerance) {
                best = ratio;
                g = r;
            } else if (ratio <= best + kPivotTolerance && (g == kNone || basis_[r] < basis_[g])) {
                best = ratio;
                g = r;
            }
        }
        return g;
    }

    // On the gathered column k: row g divided by its entry, then subtracted from every other row
    // (and the objective row) with a non-zero entry in column k, over the columns where row g
    // is non-zero: the values of the dense pivot, up to the sign of a zero.
    void pivot(std::size_t g, std::size_t k) {
        const double p = value(g, k);
        auto& pivot_row = rows_[g];
        for (LpTerm& t : pivot_row) t.value /= p;
        std::erase_if(pivot_row, [](const LpTerm& t) { return t.value == 0.0; });
        rhs_[g] /= p;
        for (const auto& [r, f] : column_) {
            if (r == g) continue;
            subtract(r, f, g);
            if (rhs_[g] != 0.0) rhs_[r] -= f * rhs_[g];
        }
        // The objective value (the dense row's last column) is never read: it is not kept.
        const double f = objective_[k];
        if (f != 0.0) {
            for (const LpTerm& t : pivot_row) {
                objective_[t.column] -= f * t.value;
                update_entering(t.column);
                if (t.column < n_ && twin_row_[t.column] != kNone) {
                    const std::size_t i = twin_row_[t.column];
                    objective_[n_ + i] -= f * (sign_[i] * t.value);
                    update_entering(n_ + i);
                }
            }
        }
        basis_[g] = k;
    }

    // Row r minus f times row g, merged by column; an entry that becomes zero is dropped, a
    // column new to row r is recorded.
    void subtract(std::size_t r, double f, std::size_t g) {
        const auto& a = rows_[r];
        const auto& b = rows_[g];
        merged_.clear();
        std::size_t i = 0, j = 0;
        while (i < a.size() || j < b.size()) {
            if (j == b.size() || (i < a.size() && a[i].column < b[j].column)) {
                merged_.push_back(a[i++]);
            } else if (i == a.size() || b[j].column < a[i].column) {
                const double v = 0.0 - f * b[j].value;
                if (v != 0.0) {
                    merged_.push_back({b[j].column, v});
                    columns_[b[j].column].push_back(r);
                }
                ++j;
            } else {
                const double v = a[i].value - f * b[j].value;
                if (v != 0.0) merged_.push_back({a[i].column, v});
                ++i, ++j;
            }
        }
        rows_[r].swap(merged_);
    }

    std::size_t n_, m_;
    std::vector<std::vector<LpTerm>> rows_;
    std::vector<double> rhs_;
    std::vector<double> objective_;
    std::vector<std::vector<std::size_t>> columns_;  // rows that gained an entry, per column
    std::vector<std::size_t> basis_;
    std::size_t limit_ = 0;                // columns below it may enter in this phase
    std::vector<std::uint64_t> entering_;  // bit j: column j is below limit_ and may enter
    std::vector<std::size_t> twin_;      // per row: the structural twin of its artificial, or none
    std::vector<double> sign_;           // per row: artificial = sign x twin
    std::vector<std::size_t> twin_row_;  // per structural column: the row it is the twin of, or none
    std::vector<std::uint64_t> mark_;  // the gather in which a row was last seen
    std::uint64_t stamp_ = 0;
    std::vector<LpTerm> column_;      // the gathered column: (row, entry) pairs
    std::vector<LpTerm> merged_;      // scratch: a merged row
};

}  // namespace

std::optional<std::vector<double>> simplex(const LinearProgramme& programme, SimplexStats* stats) {
    SimplexStats own;
    SimplexStats& counts = stats ? *stats : own;
    if (programme.rows.empty()) return std::vector<double>(programme.cost.size(), 0.0);
    Tableau t(programme);
    t.price_phase1();
    if (!t.run(counts.phase1_pivots)) return std::nullopt;
    if (t.artificial_level() > kInfeasibility) return std::nullopt;
    t.drive_out_artificials(counts.cleanup_pivots);
    t.price_phase2(programme.cost);
    if (!t.run(counts.phase2_pivots)) return std::nullopt;
    return t.solution();
}

std::optional<std::vector<double>> simplex(std::span<const double> c, std::span<const std::vector<double>> rows,
                                           std::span<const double> b) {
    LinearProgramme lp;
    lp.cost.assign(c.begin(), c.end());
    lp.rhs.assign(b.begin(), b.end());
    lp.rows.resize(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (std::size_t j = 0; j < c.size(); ++j)
            if (rows[i][j] != 0.0) lp.rows[i].push_back({j, rows[i][j]});
    }
    return simplex(lp);
}

}  // namespace tavrix::rc::ec2
