// The argument list of a function, read from the first line of its docstring:
//   "name(a, b=1, *, c=None)" followed by a line "--" and a blank line.
// That line is the single source of names and defaults, so the signature Python shows
// (inspect.signature reads the same line) and the one enforced cannot disagree.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "binding/ref.hpp"

namespace tavrix::py {

struct Param {
    std::string name;
    // Null: required; Ellipsis: computed at run time by the binding. A strong reference kept
    // for the life of the process and never released: signatures are static objects whose
    // destructors run at C++ exit, after the interpreter is gone, when a release would free
    // a default (a float such as 1.5) into a finalized interpreter.
    PyObject* default_value = nullptr;
    bool keyword_only = false;
    bool positional_only = false;
};

struct Signature {
    std::string name;          // as written before the parenthesis
    std::string display_name;  // "Class.method" or "function", for argument errors
    std::vector<Param> params;
    bool has_self = false;
    bool ready = false;
};

// Parses `doc`; `qualifier` (a class name, or null) prefixes the display name. Defaults are
// Python literals evaluated once here. Throws PythonErrorSet (SystemError) on a malformed line.
Signature parse_signature(const char* doc, const char* qualifier);

// The name before the parenthesis of a docstring's first line.
std::string signature_name(const char* doc);

}  // namespace tavrix::py
