// A module made with the binding framework alone, so that its tests exercise argument
// binding, conversions, errors, lock release, borrowing and arrays without any engine code.
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <thread>

#include "binding/binding.hpp"
#include "binding/enumeration.hpp"
#include "binding/module_def.hpp"
#include "binding/words.hpp"

namespace tavrix::py {

// Its value starts at 0 and its origin at (1.5, -2.0) unless changed, so the origin getters have
// known values to test.
struct Counter {
    long long value = 0;
    Point origin{1.5, -2.0};

    // value / (by n): a fallible const member function, bound by `forward`.
    Result<double> share(double by, std::uint64_t n) const {
        // A zero product fails, for example by = 2.0 with n = 0. Otherwise value 6, by 1.5 and n 2
        // give 6 / 3 = 2.0.
        if (by * static_cast<double>(n) == 0.0) return fail(ErrorKind::SingularWarpingSystem, "nothing to share with");
        return static_cast<double>(value) / (by * static_cast<double>(n));
    }
    // Returns value + k and leaves the counter unchanged.
    long long plus(long long k) const noexcept { return value + k; }
};
// Declares the class table, which is defined further down in this file.
template <> struct Class<Counter> { static ClassDef def; };

// The values are consecutive from 0, which next_colour depends on when it adds 1.
enum class Colour : std::uint8_t { Red = 0, Green = 1, Blue = 2 };
template <> struct Class<Colour> { static ClassDef def; };

namespace {

// A double duration, so fractional seconds such as 0.05 are honoured.
void sleep_for(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// Only value is set from "start"; origin keeps its default.
Counter make_counter(Args& a) { return Counter{a.get<long long>("start")}; }

// Holds a shared borrow for `seconds` with the interpreter lock released.
Ref hold(Object<Counter>& self, Args& a) {
    const double seconds = a.get<double>("seconds");
    // The guard lives until return, so the shared borrow covers the whole sleep with the lock
    // released and the read of value afterwards.
    auto borrowed = self.borrow.shared();
    without_gil([&] { sleep_for(seconds); });
    return to_py(self.value.value);
}

Ref bump(Object<Counter>& self, Args&) {
    // The exclusive borrow is taken before the increment, and the new value is returned.
    auto borrowed = self.borrow.exclusive();
    return to_py(++self.value.value);
}

long long counter_value(Object<Counter>& self) { return self.value.value; }

// Returns None after the sleep; the lock is held again by then.
Ref sleep_released(Args& a) {
    const double seconds = a.get<double>("seconds");
    without_gil([&] { sleep_for(seconds); });
    return Ref::borrow(Py_None);
}

// Returns a tuple in the order a, b, c, d; c becomes None when it is omitted.
Ref signature_demo(Args& a) {
    return new_tuple({to_py(a.get<double>("a")), to_py(a.get<long long>("b")),
                      to_py(a.get<std::optional<std::string>>("c")), to_py(a.get<std::string>("d"))});
}

// With the documented defaults, x = 4 gives (2.0, 'half of x').
Ref heap_defaults(Args& a) {
    return new_tuple({to_py(a.get<double>("x") * a.get<double>("factor")), to_py(a.get<std::string>("label"))});
}

Ref runtime_default(Args& a) {
    const auto x = a.get<std::optional<double>>("x");
    // An omitted x gives the string "computed" rather than a number.
    return x ? to_py(*x) : to_py(std::string("computed"));
}

Ref point(Args& a) { return to_py(a.get<Point>("p")); }
Ref rings(Args& a) { return to_py(a.get<std::vector<Ring>>("rings")); }
Ref flag(Args& a) { return to_py(a.get<bool>("b")); }
Ref count(Args& a) { return to_py(a.get<std::uint64_t>("n")); }
Ref mapping(Args& a) { return to_py(a.get<std::map<std::string, double>>("d")); }
Ref floats(Args& a) { return to_py(a.get_vec<double>("values")); }

// n = 3 gives [0.0, 1.0, 2.0], and n = 0 gives an empty array.
Ref array(Args& a) {
    const auto n = a.get<std::size_t>("n");
    std::vector<double> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<double>(i);
    return float_array(std::move(v));
}

Ref array2d(Args& a) {
    const auto rows = a.get<std::size_t>("rows");
    // Filled row-major with 2 columns, so rows = 2 gives [[0, 1], [2, 3]].
    std::vector<double> v(rows * 2);
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<double>(i);
    return float_array_2d(std::move(v), 2);
}

Ref index_array(Args& a) {
    const auto rows = a.get<std::size_t>("rows");
    // Filled row-major with 6 columns of uint64, so row r holds 6r to 6r + 5.
    std::vector<std::uint64_t> v(rows * 6);
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = i;
    return u64_array_2d(std::move(v), 6);
}

Ref engine_error(Args& a) {
    const auto kind = a.get<std::uint8_t>("kind");
    // Kinds above 8 raise ValueError; 0 to 8 are cast to ErrorKind and raised as engine errors.
    if (kind > 8) raise_value_error("kind out of range");
    raise_engine(TavrixError{static_cast<ErrorKind>(kind), a.get<std::string>("detail")});
}

Ref bare_error(Args& a) { raise_tavrix(a.get<std::string>("message")); }

// Exercises how a C++ exception that is not a binding error crosses the boundary.
Ref internal_fault(Args&) { throw std::runtime_error("deliberate internal fault"); }

// An option word folded to lower (or, with upper=True, upper) ASCII case and looked up.
Ref option_word(Args& a) {
    // Lookup happens after folding, so the "ONE" entry is reachable only with upper=True: "one"
    // becomes "ONE" and gives 10, while "One" folds to "one" and gives 1.
    static constexpr Word<int> kWords[] = {{"one", 1}, {"uno", 1}, {"two", 2}, {"ONE", 10}};
    const auto text = a.get<std::string>("word");
    const bool upper = a.get<bool>("upper");
    return to_py(parse_word(upper ? ascii_upper(text) : ascii_lower(text), kWords, "unknown word {} (expected 'one' or 'two')"));
}

constexpr EnumMember<Colour> kColours[] = {{"Red", Colour::Red}, {"Green", Colour::Green}, {"Blue", Colour::Blue}};

// The member after `c` (Blue after Blue), returned as its class attribute.
Ref next_colour(Args& a) {
    const auto c = a.get<Colour>("c");
    // Red gives Green, Green gives Blue, and Blue stays Blue.
    return enum_member<kColours>(c == Colour::Blue ? c : static_cast<Colour>(std::to_underlying(c) + 1));
}

// A plain engine-style function, bound by `forward`.
Result<double> scaled_sum(double x, std::uint64_t n, Point p) {
    // x = 2, n = 3 and p = (1, 1) give 2 * 3 + 1 + 1 = 8.
    if (n == 0) return fail(ErrorKind::DegeneratePolygon, "n is zero");
    return x * static_cast<double>(n) + p.x + p.y;
}

double hypot_of(double x, double y) noexcept { return std::hypot(x, y); }

}  // namespace

// current is a method forwarded to the data member value, while value is also a getter through
// counter_value; origin_x and origin_y reach through origin to its coordinates.
ClassDef Class<Counter>::def{
    .name = "Counter",
    .doc = "Counter(start=0)\n--\n\nA mutable counter with a borrow flag.",
    .init = constructor<&make_counter>(),
    .methods =
        {
            method<&hold>("hold($self, seconds)\n--\n\nHold a shared borrow with the lock released."),
            method<&bump>("bump($self)\n--\n\nIncrement under an exclusive borrow."),
            method<&forward<&Counter::share>>("share($self, by, n)\n--\n\nForward to a member function."),
            method<&forward<&Counter::plus>>("plus($self, k)\n--\n\nForward to a noexcept member function."),
            method<&forward<&Counter::value>>("current($self)\n--\n\nForward to a data member."),
            method<&forward<&hypot_of>>("hypot(x, y)\n--\n\nForward as a static method."),
        },
    .getters =
        {
            getter<&counter_value>("value"),
            getter<&Counter::origin, &Point::x>("origin_x"),
            getter<&Counter::origin, &Point::y>("origin_y"),
        },
};

// The Python enumeration class is built from the same member table that next_colour uses.
ClassDef Class<Colour>::def = enumeration<kColours>("Colour", "A colour.");

namespace {

FunctionTable g_functions{{
    function<&sleep_released>("sleep_released(seconds)\n--\n\nSleep with the lock released."),
    function<&signature_demo>("signature_demo(a, b=1, *, c=None, d='x')\n--\n\nEcho converted arguments."),
    function<&heap_defaults>("heap_defaults(x, factor=0.5, label='half of x')\n--\n\nDefaults that live on the heap."),
    function<&runtime_default>("runtime_default(x=...)\n--\n\nA default computed at run time."),
    function<&point>("point(p)\n--\n\nEcho a point."),
    function<&rings>("rings(rings)\n--\n\nEcho a list of rings."),
    function<&flag>("flag(b)\n--\n\nEcho a bool."),
    function<&count>("count(n)\n--\n\nEcho an unsigned 64-bit count."),
    function<&mapping>("mapping(d)\n--\n\nEcho a dict of floats."),
    function<&floats>("floats(values)\n--\n\nEcho a list of floats; a str is refused with its own text."),
    function<&array>("array(n)\n--\n\nA float64 array 0..n-1."),
    function<&array2d>("array2d(rows)\n--\n\nA (rows, 2) float64 array."),
    function<&index_array>("index_array(rows)\n--\n\nA (rows, 6) uint64 array."),
    function<&engine_error>("engine_error(kind, detail)\n--\n\nRaise an engine error."),
    function<&bare_error>("bare_error(message)\n--\n\nRaise TavrixError without a prefix."),
    function<&internal_fault>("internal_fault()\n--\n\nThrow a C++ exception."),
    function<&next_colour>("next_colour(c)\n--\n\nThe next colour."),
    function<&option_word>("option_word(word, upper=False)\n--\n\nLook up an option word."),
    function<&forward<&scaled_sum>>("scaled_sum(x, n, p)\n--\n\nForward to a plain function."),
}};

int exec_module(PyObject* module) {
    // Registration runs inside boundary, so an error turns into a null result; success returns a
    // new reference to None.
    PyObject* ok = boundary([&]() -> PyObject* {
        check_status(PyModule_AddObjectRef(module, "TavrixError", tavrix_error_type()));
        check_status(PyModule_AddObjectRef(module, "Counter", reinterpret_cast<PyObject*>(type_of<Counter>())));
        check_status(PyModule_AddObjectRef(module, "Colour", reinterpret_cast<PyObject*>(type_of<Colour>())));
        add_functions(module, g_functions);
        return Ref::borrow(Py_None).release();
    });
    // A null result means an exception is already set, so the exec slot reports failure with -1.
    if (!ok) return -1;
    // Drops the None reference that boundary returned.
    Py_DECREF(ok);
    return 0;
}

// The slot list ends with a {0, nullptr} entry.
PyModuleDef_Slot g_slots[] = {{Py_mod_exec, reinterpret_cast<void*>(&exec_module)}, {0, nullptr}};
// No method table is given here; the functions are added by exec_module during multi-phase
// initialisation.
PyModuleDef g_module{PyModuleDef_HEAD_INIT, "_bindtest", nullptr, 0, nullptr, g_slots, nullptr, nullptr, nullptr};

}  // namespace
}  // namespace tavrix::py

// The entry point returns the definition for multi-phase initialisation, which later runs
// exec_module.
PyMODINIT_FUNC PyInit__bindtest() { return PyModuleDef_Init(&tavrix::py::g_module); }
