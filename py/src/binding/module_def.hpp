// Module-level functions: built-in function objects bound to the module that holds them.
#pragma once

#include <string>
#include <vector>

#include "binding/object.hpp"

namespace tavrix::py {

struct FunctionTable {
    std::vector<MethodDef> defs;
    std::vector<PyMethodDef> table{};  // filled once, kept for the process
    std::vector<std::string> names{};
};

// Adds every function of `functions`, in order, as an attribute of `module`.
void add_functions(PyObject* module, FunctionTable& functions);

}  // namespace tavrix::py
