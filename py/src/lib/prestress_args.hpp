// The prestress and reconciliation arguments shared by every analysis of a prestressed
// ConcreteSection (a prestress action converts as every effort, effort_args.hpp), so that each
// of those bindings reads its prestress in one line:
//
//   PrestressArg prestress(a, self.value);                  // prestress=None or a state
//   const rc::Reconciliation rec = reconciliation_arg(a);   // reconciliation=None or one
//   ... monomial::integrate_prestressed(self.value, plane, prestress.tendons()) ...
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "effort_args.hpp"
#include "registry.hpp"
#include "tavrix/rc/prestress.hpp"

namespace tavrix::py {

using PyPrestressState = Object<rc::PrestressState>;

// The prestress argument of a call: a PrestressState held under a shared borrow for as long
// as this value lives (so a call that releases the interpreter lock keeps the state from
// being changed under it), resolved against the section the call analyses when the call asks
// for its tendons (an engine operation that takes the state resolves it itself); or None,
// with which tendons carry nothing. Anything else raises the binding layer's type error naming the
// argument; a state that is being changed raises "Already mutably borrowed".
class PrestressArg {
public:
    enum class Presence { Optional, Required };  // Required: None is refused as any non-state

    PrestressArg(const Args& a, const rc::ConcreteSection& section, Presence presence = Presence::Optional,
                 std::string_view name = "prestress");
    PrestressArg(const PrestressArg&) = delete;
    PrestressArg& operator=(const PrestressArg&) = delete;

    // The state given, or null for None.
    const rc::PrestressState* state() const noexcept { return state_; }

    // One resolved record per tendon of the section, as the integration receives them; nothing
    // for None. A state no analysis can resolve is refused here (rc::PrestressState::check):
    // the engine operations that take resolved tendons never see the state.
    std::optional<std::span<const rc::ResolvedTendon>> tendons() {
        if (!state_) return std::nullopt;
        if (!resolved_) {
            unwrap(state_->check(section_->tendons.size()));
            resolved_ = rc::resolve(*section_, *state_);
        }
        return std::span<const rc::ResolvedTendon>(*resolved_);
    }

private:
    const rc::ConcreteSection* section_;
    const rc::PrestressState* state_ = nullptr;
    std::optional<BorrowFlag::Shared> borrow_;
    std::optional<std::vector<rc::ResolvedTendon>> resolved_;
};

// The reconciliation argument: a Reconciliation (a subclass too), or None for the default
// (the return to zero, "identique"); anything else raises the binding layer's type error
// naming the argument.
rc::Reconciliation reconciliation_arg(const Args& a, std::string_view name = "reconciliation");

}  // namespace tavrix::py
