/*
 * Binds one call's positional tuple and keyword dict to a Signature, with one slot per parameter,
 * and reports bad calls with CPython's TypeError wording. The constructor fills slots in three
 * steps: positional arguments first, then keywords, then a check for missing parameters. After
 * that, each lookup goes through index_of by name, and raw falls back to the parameter's default
 * when a slot is empty.
 */
#include "binding/args.hpp"

#include <stdexcept>

namespace tavrix::py {
namespace {

// Joins the names in single quotes: {a, b} gives "'a' and 'b'", and {a, b, c} gives "'a', 'b', and
// 'c'" because a list of three or more puts a comma before "and".
std::string quoted_list(const std::vector<std::string>& names) {
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) out += names.size() > 2 ? ", " : " ";
        if (i > 0 && i + 1 == names.size()) out += "and ";
        out += "'" + names[i] + "'";
    }
    return out;
}

// plural(1, "argument") gives "1 argument", and plural(2, "argument") gives "2 arguments".
std::string plural(std::size_t n, const char* word) {
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

}  // namespace

void note_argument(std::string_view name) { add_note_to_pending("while processing '" + std::string(name) + "'"); }

Args::Args(const Signature& signature, PyObject* args, PyObject* kwargs)
    : signature_(&signature), slots_(signature.params.size(), nullptr) {
    const auto& params = signature.params;
    const std::string& fname = signature.display_name;
    // n_required_positional ends as the position of the last positional parameter without a
    // default. For (a, b=1, c), every one of the three counts as required.
    std::size_t n_positional = 0, n_required_positional = 0;
    for (const Param& p : params) {
        if (p.keyword_only) continue;
        ++n_positional;
        if (!p.default_value) n_required_positional = n_positional;
    }
    const Py_ssize_t nargs = args ? PyTuple_Size(args) : 0;
    if (static_cast<std::size_t>(nargs) > n_positional) {
        std::string takes;
        // For example, with positional (a, b=1), passing three arguments reads "takes from 1 to 2
        // positional arguments but 3 were given".
        if (n_required_positional < n_positional)
            takes = "from " + std::to_string(n_required_positional) + " to " + std::to_string(n_positional) +
                    " positional arguments";
        else
            takes = plural(n_positional, "positional argument");
        raise_type_error(fname + "() takes " + takes + " but " + std::to_string(nargs) +
                         (nargs == 1 ? " was" : " were") + " given");
    }
    // Positional values fill slots in parameter order, starting at slot 0.
    for (Py_ssize_t i = 0; i < nargs; ++i) slots_[static_cast<std::size_t>(i)] = PyTuple_GetItem(args, i);
    if (kwargs) {
        PyObject *key = nullptr, *value = nullptr;
        Py_ssize_t pos = 0;
        while (PyDict_Next(kwargs, &pos, &key, &value)) {
            if (!PyUnicode_Check(key)) raise_type_error("keywords must be strings");
            const std::string k = from_py<std::string>(key);
            std::size_t i = 0;
            while (i < params.size() && (params[i].name != k || params[i].positional_only)) ++i;
            if (i == params.size()) raise_type_error(fname + "() got an unexpected keyword argument '" + k + "'");
            // This also catches a keyword that names a parameter already filled positionally.
            if (slots_[i]) raise_type_error(fname + "() got multiple values for argument '" + k + "'");
            slots_[i] = value;
        }
    }
    std::vector<std::string> missing_positional, missing_keyword;
    for (std::size_t i = 0; i < params.size(); ++i) {
        // A parameter counts as satisfied when it was given or has a default, including the
        // run-time default `...`.
        if (slots_[i] || params[i].default_value) continue;
        (params[i].keyword_only ? missing_keyword : missing_positional).push_back(params[i].name);
    }
    // Missing positional arguments are reported first, so a call that lacks both kinds raises only
    // this error.
    if (!missing_positional.empty()) {
        raise_type_error(fname + "() missing " + plural(missing_positional.size(), "required positional argument") +
                         ": " + quoted_list(missing_positional));
    }
    if (!missing_keyword.empty()) {
        raise_type_error(fname + "() missing " + plural(missing_keyword.size(), "required keyword-only argument") +
                         ": " + quoted_list(missing_keyword));
    }
}

std::size_t Args::index_of(std::string_view name) const {
    const auto& params = signature_->params;
    for (std::size_t i = 0; i < params.size(); ++i)
        if (params[i].name == name) return i;
    // An unknown name is a fault in the binding code rather than in the Python call, so it is a
    // C++ logic_error and not a TypeError.
    throw std::logic_error("binding asked for an argument its signature does not have: " + std::string(name));
}

void Args::internal_fault(std::string_view name) const {
    throw std::logic_error("binding read run-time default of '" + std::string(name) + "' as a plain value");
}

std::string_view Args::name_at(std::size_t i) const { return signature_->params.at(i).name; }

void Args::refuse_str(std::string_view name) const {
    // The error is raised and caught here only so the note can be attached before it propagates
    // unchanged.
    try {
        raise_type_error("Can't extract `str` to `Vec`");
    } catch (const PythonErrorSet&) {
        note_argument(name);
        throw;
    }
}

PyObject* Args::raw(std::string_view name) const {
    const std::size_t i = index_of(name);
    // A borrowed reference to either the caller's object or the default. This may be Py_Ellipsis,
    // which get handles specially.
    return slots_[i] ? slots_[i] : signature_->params[i].default_value.get();
}

}  // namespace tavrix::py
