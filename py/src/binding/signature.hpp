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
    Kept default_value;  // empty: required; Ellipsis: computed at run time by the binding
    bool keyword_only = false;
    bool positional_only = false;
};

struct Signature {
    std::string name;          // as written before the parenthesis
    std::string display_name;  // "Class.method" or "function", for argument errors
    std::vector<Param> params;
    bool ready = false;
};

// Parses `doc`; `qualifier` (a class name, or null) prefixes the display name. Defaults are
// Python literals evaluated once here. Throws PythonErrorSet (SystemError) on a malformed line.
Signature parse_signature(const char* doc, const char* qualifier);

}  // namespace tavrix::py
