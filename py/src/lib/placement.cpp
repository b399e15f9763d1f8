// The Python placement classes: PlacementRules, DiameterCatalogue, LitsSpec, MemberKind, the
// enumerations Disposition, WallMode and Governing, ZoneSpec, BarLayout and PlacementResult;
// and the ConcreteSection methods detailing_area_limits, place_zone and place_into.
#include "binding/enumeration.hpp"
#include "concrete_section_methods.hpp"
#include "docs/placement.hpp"
#include "registry.hpp"

namespace tavrix::py {

using material::SteelMaterial;
using namespace rc::ec2;

namespace {

// Name-to-value table for the Python Disposition enumeration; the strings are the member names
// Python sees, and the Class<Disposition> definition below builds the class from this table.
constexpr EnumMember<Disposition> kDispositions[] = {
    {"Top", Disposition::Top},
    {"Bottom", Disposition::Bottom},
    {"Side", Disposition::Side},
    {"Peripheral", Disposition::Peripheral},
};

// The WallMode members keep the names Stricte and Parois as they are; Class<WallMode> below is
// built from this table.
constexpr EnumMember<WallMode> kWallModes[] = {
    {"Stricte", WallMode::Stricte},
    {"Parois", WallMode::Parois},
};

// This one table of six members serves two uses: it builds the Governing class, and the governing
// getter of PlacementResult looks up a result's value in it to return the matching Python member.
constexpr EnumMember<Governing> kGoverning[] = {
    {"SpacingMax", Governing::SpacingMax},   {"DiameterMax", Governing::DiameterMax},
    {"SpacingMin", Governing::SpacingMin},   {"LayersExhausted", Governing::LayersExhausted},
    {"AreaMin", Governing::AreaMin},         {"Corners", Governing::Corners},
};

// All eight keywords are doubles passed by position in one braced list. This order must therefore
// follow the order PlacementRules takes them in, because reordering either side would swap values
// with no type error. The getters in Class<PlacementRules> read the same eight fields back.
PlacementRules make_rules(Args& a) {
    return PlacementRules{a.get<double>("cover"), a.get<double>("e_min"), a.get<double>("e_max"),
                          a.get<double>("d_g"),   a.get<double>("k1"),    a.get<double>("k2"),
                          a.get<double>("link_dia"), a.get<double>("devap_deg")};
}

// The diameters keyword is converted to a std::vector<double> and passed whole to the catalogue,
// with no checking done here.
DiameterCatalogue make_catalogue(Args& a) { return DiameterCatalogue{a.get<std::vector<double>>("diameters")}; }

LitsSpec make_lits(Args& a) {
    // max_layers is read as std::uint64_t, so Python has to pass a whole number for it.
    const auto max_layers = a.get<std::uint64_t>("max_layers");
    return LitsSpec{max_layers, a.get<double>("layer_pitch")};
}

// Backs the read-only "kind" getter by returning the wrapped MemberKind's name() as a C string.
const char* member_kind_name(Object<MemberKind>& self) { return self.value.name(); }

// Starts from a default-built ZoneSpec and overwrites only what the call supplies. Disposition,
// catalogue, material, member and bundle are always read; mode, rules and lits may be omitted.
ZoneSpec make_zone(Args& a) {
    ZoneSpec zone;
    zone.disposition = a.get<Disposition>("disposition");
    // The zone keeps the catalogue's diameter list rather than the catalogue object, and the steel
    // material's value rather than the Python object.
    zone.catalogue = a.object<DiameterCatalogue>("catalogue").value.diameters;
    zone.material = a.object<SteelMaterial>("material").value;
    zone.member = a.get<MemberKind>("member");
    // For mode, rules and lits, None gives an empty optional, and the field then keeps the value
    // it got when the ZoneSpec was default-built.
    if (const auto mode = a.get<std::optional<WallMode>>("mode")) zone.mode = *mode;
    if (const auto rules = a.get<std::optional<PlacementRules>>("rules")) zone.rules = *rules;
    if (const auto lits = a.get<std::optional<LitsSpec>>("lits")) zone.lits = *lits;
    zone.bundle = a.get<std::uint64_t>("bundle");
    return zone;
}

// Returns the Python Governing member for the result's value, looked up in kGoverning.
Ref governing(Object<PlacementResult>& self) { return enum_member<kGoverning>(self.value.governing); }

// ---- ConcreteSection methods

Ref detailing_area_limits(PyConcreteSection& self, Args& a) {
    // The shared borrow lasts the whole call, so the section cannot be taken exclusively, as
    // place_into does, while the limits are computed.
    auto borrowed = self.borrow.shared();
    const MemberKind& member = a.object<MemberKind>("member").value;
    const SteelMaterial& steel = a.object<SteelMaterial>("steel").value;
    // unwrap turns an engine error into a Python exception. On success the two limits come back as
    // an (as_min, as_max) tuple.
    const AreaLimits limits = unwrap(rc::ec2::detailing_area_limits(self.value, member, steel));
    return to_py(std::pair{limits.as_min, limits.as_max});
}

Ref place_zone(PyConcreteSection& self, Args& a) {
    // Section and zone are both held under a shared borrow for the whole call, because the engine
    // reads them by reference while the interpreter lock is released. area_required is converted
    // before that, since conversion touches Python objects.
    auto borrowed = self.borrow.shared();
    Object<ZoneSpec>& zone = a.object<ZoneSpec>("zone");
    auto zone_borrowed = zone.borrow.shared();
    const double area_required = a.get<double>("area_required");
    // The Stop token lets the engine abandon the placement when interrupted. The Result is
    // converted to Python only after interruptible_without_gil has returned.
    Result<PlacementResult> placed = interruptible_without_gil(
        [&](Stop stop) { return rc::ec2::place_zone(self.value, zone.value, area_required, stop); });
    return to_py(std::move(placed));
}

Ref place_into(PyConcreteSection& self, Args& a) {
    // An exclusive borrow, because place_into changes the section itself; the call is refused
    // while another borrow of the section is held.
    auto borrowed = self.borrow.exclusive();
    const ZoneSpec& zone = a.object<ZoneSpec>("zone").value;
    const double area_required = a.get<double>("area_required");
    // Unlike place_zone, this runs through interruptible rather than interruptible_without_gil.
    // The zone is read by const reference to the Python object's value.
    return to_py(
        interruptible([&](Stop stop) { return rc::ec2::place_into(self.value, zone, area_required, stop); }));
}

}  // namespace

// The three ConcreteSection methods this file contributes, each paired with its docstring.
std::vector<MethodDef> placement_methods() {
    return {
        method<&detailing_area_limits>(doc::cs_detailing_area_limits),
        method<&place_zone>(doc::cs_place_zone),
        method<&place_into>(doc::cs_place_into),
    };
}

// The three enumeration classes are built from the tables above, each with its Python name and
// docstring.
ClassDef Class<Disposition>::def = enumeration<kDispositions>("Disposition", doc::disposition);
ClassDef Class<WallMode>::def = enumeration<kWallModes>("WallMode", doc::wall_mode);
ClassDef Class<Governing>::def = enumeration<kGoverning>("Governing", doc::governing);

// No init is given; MemberKind values come from the forwarded beam, slab and column methods and
// are read back through the "kind" getter.
ClassDef Class<MemberKind>::def{
    .name = "MemberKind",
    .doc = doc::member_kind,
    .methods =
        {
            method<&forward<&MemberKind::beam>>(doc::member_kind_beam),
            method<&forward<&MemberKind::slab>>(doc::member_kind_slab),
            method<&forward<&MemberKind::column>>(doc::member_kind_column),
        },
    .getters = {getter<&member_kind_name>("kind")},
};

// Built from a diameter list through make_catalogue; standard and full are forwarded to the
// engine's catalogue functions.
ClassDef Class<DiameterCatalogue>::def{
    .name = "DiameterCatalogue",
    .doc = doc::diameter_catalogue,
    .init = constructor<&make_catalogue>(),
    .methods =
        {
            method<&forward<&DiameterCatalogue::standard>>(doc::diameter_catalogue_standard),
            method<&forward<&DiameterCatalogue::full>>(doc::diameter_catalogue_full),
        },
    .getters = {getter<&DiameterCatalogue::diameters>("diameters")},
};

// Built through make_lits from max_layers and layer_pitch, which the two getters expose again.
ClassDef Class<LitsSpec>::def{
    .name = "LitsSpec",
    .doc = doc::lits_spec,
    .init = constructor<&make_lits>(),
    .getters =
        {
            getter<&LitsSpec::max_layers>("max_layers"),
            getter<&LitsSpec::layer_pitch>("layer_pitch"),
        },
};

// The min-pitch method is forwarded to checked_min_pitch, and the getters mirror the eight
// keywords of make_rules.
ClassDef Class<PlacementRules>::def{
    .name = "PlacementRules",
    .doc = doc::placement_rules,
    .init = constructor<&make_rules>(),
    .methods = {method<&forward<&PlacementRules::checked_min_pitch>>(doc::placement_rules_min_pitch)},
    .getters =
        {
            getter<&PlacementRules::cover>("cover"),
            getter<&PlacementRules::e_min>("e_min"),
            getter<&PlacementRules::e_max>("e_max"),
            getter<&PlacementRules::d_g>("d_g"),
            getter<&PlacementRules::k1>("k1"),
            getter<&PlacementRules::k2>("k2"),
            getter<&PlacementRules::link_dia>("link_dia"),
            getter<&PlacementRules::devap_deg>("devap_deg"),
        },
};

// Only bundle has a getter, so the other fields that make_zone sets cannot be read back from
// Python.
ClassDef Class<ZoneSpec>::def{
    .name = "ZoneSpec",
    .doc = doc::zone_spec,
    .init = constructor<&make_zone>(),
    .getters = {getter<&ZoneSpec::bundle>("bundle")},
};

// No init is given, and every field is exposed only through a read-only getter.
ClassDef Class<BarLayout>::def{
    .name = "BarLayout",
    .doc = doc::bar_layout,
    .getters =
        {
            getter<&BarLayout::positions>("positions", doc::bar_layout_positions),
            getter<&BarLayout::diameter>("diameter"),
            getter<&BarLayout::n_bars>("n_bars"),
            getter<&BarLayout::bundle>("bundle"),
            getter<&BarLayout::pitch>("pitch"),
            getter<&BarLayout::layer_index>("layer_index"),
        },
};

// The governing field goes through the governing function so that the engine enum becomes a Python
// Governing member; the other fields use plain getters.
ClassDef Class<PlacementResult>::def{
    .name = "PlacementResult",
    .doc = doc::placement_result,
    .getters =
        {
            getter<&PlacementResult::layers>("layers", doc::placement_result_layers),
            getter<&PlacementResult::area_placed>("area_placed", doc::placement_result_area_placed),
            getter<&PlacementResult::area_required>("area_required", doc::placement_result_area_required),
            getter<&PlacementResult::diameter>("diameter", doc::placement_result_diameter),
            getter<&governing>("governing", doc::placement_result_governing),
        },
};

}  // namespace tavrix::py
