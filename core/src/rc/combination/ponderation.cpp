// Partial factors of the actions: the default table and the user overrides of a set.
#include "tavrix/rc/combination.hpp"

namespace tavrix::rc {

// Copies every cell except one for the same limit state and nature, then appends the new cell
// last, so repeated overrides of a pair keep only the latest and the original set is left
// unchanged.
Ponderation Ponderation::with_override(const LimitState& limit_state, Nature nature, double favorable,
                                       double defavorable) const {
    Ponderation out;
    out.cells.reserve(cells.size() + 1);
    for (const PonderationCell& cell : cells)
        if (!(cell.limit_state == limit_state && cell.nature == nature)) out.cells.push_back(cell);
    out.cells.push_back(PonderationCell{limit_state, nature, favorable, defavorable});
    return out;
}

// Returns the first cell matching both keys, or nullptr; the pointer is into `cells` and stops
// being valid once that vector changes.
const PonderationCell* Ponderation::find(const LimitState& limit_state, Nature nature) const noexcept {
    for (const PonderationCell& cell : cells)
        if (cell.limit_state == limit_state && cell.nature == nature) return &cell;
    return nullptr;
}

PartialFactors default_factors(const LimitState& limit_state, Nature nature) noexcept {
    if (std::holds_alternative<Sls>(limit_state)) {
        switch (nature) {
            case Nature::Permanent: return {0.95, 1.05};
            case Nature::Prestress: return {0.9, 1.1};
            case Nature::Variable: return {0.0, 1.0};
        }
    }
    // At the accidental ULS every nature takes 1.0, except that a variable action's favourable
    // factor is 0.0.
    if (std::get<Uls>(limit_state).accidental) return {nature == Nature::Variable ? 0.0 : 1.0, 1.0};
    switch (nature) {
        case Nature::Permanent: {
            // The product is the table's value, not the decimal 1.4175: combinations computed
            // elsewhere with the same factor must agree to the last bit.
            const double gamma_g = 1.35;
            const double k_fi = 1.05;
            return {0.95, gamma_g * k_fi};
        }
        case Nature::Prestress: return {1.0, 1.0};
        case Nature::Variable: return {0.0, 1.35};
    }
    return {};
}

// A pre-weighted action keeps factors of 1.0 even when a user cell exists; otherwise a user cell
// wins over the default table.
PartialFactors partial_factors(const Action& action, const LimitState& limit_state,
                               const Ponderation& ponderation) noexcept {
    if (action.pre_weighted) return {1.0, 1.0};
    if (const PonderationCell* cell = ponderation.find(limit_state, action.nature))
        return {cell->favorable, cell->defavorable};
    return default_factors(limit_state, action.nature);
}

}  // namespace tavrix::rc
