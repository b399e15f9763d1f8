/*
 * Builds the interpreter's method table of a FunctionTable once, then binds each entry to the
 * module as a built-in function under its own name.
 */
#include "binding/module_def.hpp"

namespace tavrix::py {

void add_functions(PyObject* module, FunctionTable& functions) {
    if (functions.table.empty()) functions.table = method_table(functions.defs, nullptr, functions.names);
    Ref module_name = Ref::checked(PyModule_GetNameObject(module));
    for (PyMethodDef& def : functions.table) {
        Ref fn = Ref::checked(PyCFunction_NewEx(&def, module, module_name.get()));
        check_status(PyModule_AddObjectRef(module, def.ml_name, fn.get()));
    }
}

}  // namespace tavrix::py
