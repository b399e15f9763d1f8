// The Python ConcreteSection class (the model, its building methods and its properties) and
// the read-only ReinfZone. Building methods take the exclusive borrow before converting
// anything and convert every argument before changing the section, so a failing call leaves
// it as it was; readers take a shared borrow. The analysis and design methods are bound
// beside their subsystems and joined into the class table here.
#include "binding/words.hpp"
#include "concrete_section_methods.hpp"
#include "docs/concrete_section.hpp"
#include "finite_args.hpp"
#include "registry.hpp"

namespace tavrix::py {
namespace {

using material::ConcreteMaterial;
using material::SteelMaterial;
using material::StrandMaterial;
using rc::ConcreteSection;
using Points = std::vector<Point>;

// Five words give two states. "bonded" and "injected" both give Bonded, while "unbonded",
// "external" and "non_injected" all give Unbonded. Entries must stay lower-case, because
// parse_bond lowers the caller's word before looking it up.
constexpr Word<rc::Bond> kBondWords[] = {
    {"bonded", rc::Bond::Bonded},
    {"injected", rc::Bond::Bonded},
    {"unbonded", rc::Bond::Unbonded},
    {"external", rc::Bond::Unbonded},
    {"non_injected", rc::Bond::Unbonded},
};

// The integer each word gives is the axis index that add_zone_band hands to the model: "x" gives 0
// and "y" gives 1.
constexpr Word<int> kAxisWords[] = {{"x", 0}, {"y", 1}};

// Full Unicode lower-casing, not trimmed.
rc::Bond parse_bond(const std::string& word) {
    // Lowering first makes the match blind to case, so "Unbonded" and "UNBONDED" both give
    // Unbonded. A word found nowhere in kBondWords reaches parse_word with the "unknown bond state
    // {}" message.
    return parse_word(unicode_lower(word), kBondWords, "unknown bond state {}");
}

// Only ASCII letters are lowered here, so "X" and "Y" match. Unlike parse_bond, no full Unicode
// lowering is applied.
int parse_axis(const std::string& word) {
    return parse_word(ascii_lower(word), kAxisWords, "unknown axis {} (expected 'x' or 'y')");
}

// Body of the Python constructor: a default-constructed section given only the outer contour and
// the concrete material, with every other member left at its default value. Nothing is checked
// here, so a bad contour is refused only when checked_section runs, and the getters still read it
// back.
ConcreteSection construct(Args& a) {
    ConcreteSection s;
    s.outer = a.get<Points>("outer");
    s.concrete = a.object<ConcreteMaterial>("concrete").value;
    return s;
}

// ---- building methods

// The bar area an argument gives: the area as given (stored, and refused by the analyses that
// read it, unless too large to store), or the area of a diameter, refused here unless finite,
// positive and of a finite area.
double bar_area_arg(Args& a, const char* size_arg, bool by_diameter) {
    // The size is read before the branch, so a value that is not a number fails the same way for
    // both keywords. With by_diameter set, unwrap raises when rc::rebar_area refuses the diameter,
    // before the section is touched.
    const double size = a.get<double>(size_arg);
    return by_diameter ? unwrap(rc::rebar_area(size)) : size;
}

// Shared body of add_bar and add_bar_dia. size_arg is the keyword that holds the size ("area" or
// "dia"), and by_diameter picks whether that size is converted. Every argument is converted before
// add_bar runs, so a failure in any of them raises with no bar added.
Ref add_bar_with(PyConcreteSection& self, Args& a, const char* size_arg, bool by_diameter) {
    // The guard lives until the return, so the exclusive borrow also covers the add_bar call
    // below.
    auto borrowed = self.borrow.exclusive();
    const double x = a.get<double>("x");
    const double y = a.get<double>("y");
    const double area = bar_area_arg(a, size_arg, by_diameter);
    const SteelMaterial& steel = a.object<SteelMaterial>("material").value;
    const bool confined = a.get<bool>("confined");
    // A refusal from the model's add_bar is raised through unwrap. This is the only step that
    // changes the section.
    unwrap(self.value.add_bar(x, y, area, steel, confined));
    return none();
}

Ref add_bar(PyConcreteSection& self, Args& a) { return add_bar_with(self, a, "area", false); }
// Same body reading "dia" instead of "area": a diameter of 20 reaches add_bar as
// rc::rebar_area(20), not as 20.
Ref add_bar_dia(PyConcreteSection& self, Args& a) { return add_bar_with(self, a, "dia", true); }

// Array form of add_bar_with: one area, one steel and one confined flag are applied to every
// position in the list.
Ref add_bar_array_with(PyConcreteSection& self, Args& a, const char* size_arg, bool by_diameter) {
    auto borrowed = self.borrow.exclusive();
    // The whole position list is converted before the size, so a malformed point raises before
    // anything is added.
    const Points positions = a.get<Points>("positions");
    const double area = bar_area_arg(a, size_arg, by_diameter);
    const SteelMaterial& steel = a.object<SteelMaterial>("material").value;
    const bool confined = a.get<bool>("confined");
    unwrap(self.value.add_bar_array(positions, area, steel, confined));
    return none();
}

Ref add_bar_array(PyConcreteSection& self, Args& a) { return add_bar_array_with(self, a, "area", false); }
Ref add_bar_array_dia(PyConcreteSection& self, Args& a) { return add_bar_array_with(self, a, "dia", true); }

// The hole polygon goes to the model without an unwrap, unlike the bar and tendon calls.
Ref add_hole(PyConcreteSection& self, Args& a) {
    auto borrowed = self.borrow.exclusive();
    self.value.add_hole(a.get<Points>("hole"));
    return none();
}

Ref add_region(PyConcreteSection& self, Args& a) {
    auto borrowed = self.borrow.exclusive();
    Points polygon = a.get<Points>("polygon");
    const ConcreteMaterial& concrete = a.object<ConcreteMaterial>("material").value;
    // The polygon is moved into the model, so the local must not be read after this call.
    self.value.add_region(std::move(polygon), concrete);
    return none();
}

// All eight values are converted before add_tendon runs. The bond comes in as a raw string and is
// parsed only after duct_dia, but still before the section changes, so an unknown word leaves the
// section as it was.
Ref add_tendon(PyConcreteSection& self, Args& a) {
    auto borrowed = self.borrow.exclusive();
    const double x = a.get<double>("x");
    const double y = a.get<double>("y");
    const double area = a.get<double>("area");
    const StrandMaterial& strand = a.object<StrandMaterial>("material").value;
    const std::string bond_word = a.get<std::string>("bond");
    // alpha_y and alpha_z are forwarded as given; any refusal of them comes from add_tendon
    // through unwrap.
    const double alpha_y = a.get<double>("alpha_y");
    const double alpha_z = a.get<double>("alpha_z");
    // Stored as 0 when not above 0: refused here, while it is still what the caller gave.
    const double duct_dia = finite_arg(a, "duct_dia", "duct diameter duct_dia");
    const rc::Bond bond = parse_bond(bond_word);
    unwrap(self.value.add_tendon(x, y, area, strand, bond, alpha_y, alpha_z, duct_dia));
    return none();
}

// Array form of add_tendon without the two alpha values: one area, strand, bond and duct diameter
// are shared by every position.
Ref add_tendon_array(PyConcreteSection& self, Args& a) {
    auto borrowed = self.borrow.exclusive();
    const Points positions = a.get<Points>("positions");
    const double area = a.get<double>("area");
    const StrandMaterial& strand = a.object<StrandMaterial>("material").value;
    const std::string bond_word = a.get<std::string>("bond");
    // Passed through finite_arg for the same reason as in add_tendon.
    const double duct_dia = finite_arg(a, "duct_dia", "duct diameter duct_dia");
    const rc::Bond bond = parse_bond(bond_word);
    unwrap(self.value.add_tendon_array(positions, area, strand, bond, duct_dia));
    return none();
}

// The index and diameter are forwarded unchecked. Unlike in add_tendon, dia does not pass through
// finite_arg, so its only checks are those of set_duct_dia, raised through unwrap.
Ref set_duct_dia(PyConcreteSection& self, Args& a) {
    auto borrowed = self.borrow.exclusive();
    const auto index = a.get<std::uint64_t>("index");
    const double dia = a.get<double>("dia");
    unwrap(self.value.set_duct_dia(index, dia));
    return none();
}

Ref set_all_duct_dia(PyConcreteSection& self, Args& a) {
    auto borrowed = self.borrow.exclusive();
    // One diameter goes to every duct through the model; its refusal is raised through unwrap.
    unwrap(self.value.set_all_duct_dia(a.get<double>("dia")));
    return none();
}

Ref add_zone(PyConcreteSection& self, Args& a) {
    auto borrowed = self.borrow.exclusive();
    std::string name = a.get<std::string>("name");
    // Indices into the section's bars, passed to add_zone as given, and add_zone's result is not
    // unwrapped.
    auto bars = a.get<std::vector<std::size_t>>("bars");
    const bool dimensionable = a.get<bool>("dimensionable");
    self.value.add_zone(std::move(name), std::move(bars), dimensionable);
    return none();
}

// Band form of a zone: for example, axis "Y" with lo 0 and hi 50 reaches add_zone_band as (name,
// 1, 0, 50). The axis word is parsed only after lo and hi are converted.
Ref add_zone_band(PyConcreteSection& self, Args& a) {
    auto borrowed = self.borrow.exclusive();
    std::string name = a.get<std::string>("name");
    const std::string axis_word = a.get<std::string>("axis");
    const double lo = a.get<double>("lo");
    const double hi = a.get<double>("hi");
    const int axis = parse_axis(axis_word);
    unwrap(self.value.add_zone_band(std::move(name), axis, lo, hi));
    return none();
}

Ref set_pile(PyConcreteSection& self, Args& a) {
    auto borrowed = self.borrow.exclusive();
    // k3 and fck_star are forwarded as given, with no unwrap of set_pile's result.
    const double k3 = a.get<double>("k3");
    const double fck_star = a.get<double>("fck_star");
    self.value.set_pile(k3, fck_star);
    return none();
}

// Takes no argument; the Args parameter is unnamed and unused, as in set_normal.
Ref set_caisson(PyConcreteSection& self, Args&) {
    auto borrowed = self.borrow.exclusive();
    self.value.set_caisson();
    return none();
}

Ref set_normal(PyConcreteSection& self, Args&) {
    auto borrowed = self.borrow.exclusive();
    self.value.set_normal();
    return none();
}

// ---- properties and getters (shared borrow)

Ref properties_tuple(const rc::SectionProperties& p) {
    // Python receives the six values in this order (area, cx, cy, i_xx, i_yy, i_xy), so changing
    // it changes what callers get when they unpack the tuple.
    return to_py(std::tuple{p.area, p.cx, p.cy, p.i_xx, p.i_yy, p.i_xy});
}

Ref gross_properties(PyConcreteSection& self, Args&) {
    auto borrowed = self.borrow.shared();
    // gross_properties passes false and net_properties passes true to the same properties call,
    // and both go through checked_section first.
    return properties_tuple(checked_section(self).properties(false));
}

Ref net_properties(PyConcreteSection& self, Args&) {
    auto borrowed = self.borrow.shared();
    return properties_tuple(checked_section(self).properties(true));
}

Ref homog_properties(PyConcreteSection& self, Args& a) {
    auto borrowed = self.borrow.shared();
    // n is converted before the section check, so a bad n raises a conversion error even on an
    // invalid section. An n refused by homog_properties is raised through unwrap.
    const double n = a.get<double>("n");
    return properties_tuple(unwrap(checked_section(self).homog_properties(n)));
}

// None of the getters call checked_section, so they read back whatever was built, even a section
// the analyses would refuse.
Ref outer(PyConcreteSection& self) {
    auto borrowed = self.borrow.shared();
    return to_py(self.value.outer);
}

Ref holes(PyConcreteSection& self) {
    auto borrowed = self.borrow.shared();
    return to_py(self.value.holes);
}

// Each bar becomes (x, y, area, confined). Its steel is not exposed, and a bar added by diameter
// reports the area computed from that diameter.
Ref bars(PyConcreteSection& self) {
    auto borrowed = self.borrow.shared();
    std::vector<std::tuple<double, double, double, bool>> out;
    out.reserve(self.value.bars.size());
    for (const rc::Bar& b : self.value.bars) out.emplace_back(b.x, b.y, b.area, b.confined);
    return to_py(out);
}

Ref n_bars(PyConcreteSection& self) {
    auto borrowed = self.borrow.shared();
    // Cast to a fixed 64-bit unsigned type before the conversion to Python.
    return to_py(static_cast<std::uint64_t>(self.value.bars.size()));
}

Ref zones(PyConcreteSection& self) {
    auto borrowed = self.borrow.shared();
    return to_py(self.value.zones);
}

Ref steel_area(PyConcreteSection& self) {
    auto borrowed = self.borrow.shared();
    // The model computes both sums on each read; nothing is cached in the binding.
    return to_py(self.value.steel_area());
}

Ref tendon_area(PyConcreteSection& self) {
    auto borrowed = self.borrow.shared();
    return to_py(self.value.tendon_area());
}

Ref section_type(PyConcreteSection& self) {
    auto borrowed = self.borrow.shared();
    // "normal" is the fallback, so Kind::Normal and any kind the switch does not list both read
    // back as "normal". The words are returned exactly as written, "pieu" and "caisson" included.
    const char* word = "normal";
    switch (self.value.section_type.kind) {
        case rc::SectionType::Kind::Pile: word = "pieu"; break;
        case rc::SectionType::Kind::BoxGirder: word = "caisson"; break;
        case rc::SectionType::Kind::Normal: break;
    }
    return to_py(word);
}

// The order here becomes the order of these entries in the class table. rebar_area is the free
// function exposed through forward.
std::vector<MethodDef> building_methods() {
    return {
        method<&add_bar>(doc::cs_add_bar),
        method<&add_bar_dia>(doc::cs_add_bar_dia),
        method<&add_bar_array>(doc::cs_add_bar_array),
        method<&add_bar_array_dia>(doc::cs_add_bar_array_dia),
        method<&add_hole>(doc::cs_add_hole),
        method<&add_region>(doc::cs_add_region),
        method<&add_tendon>(doc::cs_add_tendon),
        method<&add_tendon_array>(doc::cs_add_tendon_array),
        method<&set_duct_dia>(doc::cs_set_duct_dia),
        method<&set_all_duct_dia>(doc::cs_set_all_duct_dia),
        method<&add_zone>(doc::cs_add_zone),
        method<&add_zone_band>(doc::cs_add_zone_band),
        method<&set_pile>(doc::cs_set_pile),
        method<&set_caisson>(doc::cs_set_caisson),
        method<&set_normal>(doc::cs_set_normal),
        method<&forward<&rc::rebar_area>>(doc::cs_rebar_area),
        method<&gross_properties>(doc::cs_gross_properties),
        method<&net_properties>(doc::cs_net_properties),
        method<&homog_properties>(doc::cs_homog_properties),
    };
}

// The class's methods: the model's own, then those bound beside each later subsystem.
std::vector<MethodDef> all_methods() {
    // Each subsystem's list is built by calling its function once and is appended after the
    // building methods, in the array's order.
    std::vector<MethodDef> out;
    // One list per line, so that each subsystem adds its own line.
    const std::vector<MethodDef> parts[] = {
        building_methods(),
        analysis_methods(),
        curve_methods(),
        prestress_methods(),
        frame_methods(),
        stress_methods(),
        service_check_methods(),
        shear_methods(),
        limit_check_methods(),
        justification_methods(),
        losses_methods(),
        symmetry_methods(),
        sizing_methods(),
        placement_methods(),
    };
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

}  // namespace

// Runs the same check that every analysis runs and returns self.value itself, so the reference is
// valid only while self and the caller's borrow are.
const rc::ConcreteSection& checked_section(const PyConcreteSection& self) {
    unwrap(self.value.check());
    return self.value;
}

// The table is built during static initialisation, calling all_methods once. The getters are
// read-only attributes, and each takes a shared borrow.
ClassDef Class<ConcreteSection>::def{
    .name = "ConcreteSection",
    .doc = doc::concrete_section,
    .init = constructor<&construct>(),
    .methods = all_methods(),
    .getters =
        {
            getter<&outer>("outer"),
            getter<&holes>("holes"),
            getter<&bars>("bars"),
            getter<&n_bars>("n_bars"),
            getter<&zones>("zones"),
            getter<&steel_area>("steel_area"),
            getter<&tendon_area>("tendon_area"),
            getter<&section_type>("section_type"),
        },
};

// ReinfZone has no init and no methods in its table, only four getters that read its fields
// directly.
ClassDef Class<rc::ReinfZone>::def{
    .name = "ReinfZone",
    .doc = doc::reinf_zone,
    .getters =
        {
            getter<&rc::ReinfZone::name>("name"),
            getter<&rc::ReinfZone::bars>("bars", doc::reinf_zone_bars),
            getter<&rc::ReinfZone::dimensionable>("dimensionable"),
            getter<&rc::ReinfZone::control_points>("control_points", doc::reinf_zone_control_points),
        },
};

}  // namespace tavrix::py
