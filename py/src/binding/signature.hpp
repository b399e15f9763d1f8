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
    Ref default_value;  // empty: required; Ellipsis: computed at run time by the binding
    bool keyword_only = false;
    bool positional_only = false;
};

struct Signature {
    std::string name;          // as written before the parenthesis
    std::string display_name;  // "Class.method" or "function", for argument errors
    std::vector<Param> params;
    bool has_self = false;
    bool ready = false;

    Signature() = default;
    Signature(const Signature&) = default;
    Signature(Signature&&) = default;
    Signature& operator=(const Signature&) = default;
    Signature& operator=(Signature&&) = default;
    // Signatures are statics, destroyed at process exit after the interpreter has finalized:
    // their defaults are then abandoned, never released into a runtime that is gone.
    ~Signature() {
        if (!Py_IsInitialized()) {
            for (Param& p : params) p.default_value.release();
        }
    }
};

// Parses `doc`; `qualifier` (a class name, or null) prefixes the display name. Defaults are
// Python literals evaluated once here. Throws PythonErrorSet (SystemError) on a malformed line.
Signature parse_signature(const char* doc, const char* qualifier);

// The name before the parenthesis of a docstring's first line.
std::string signature_name(const char* doc);

}  // namespace tavrix::py
