#include "binding/module_def.hpp"

#include "binding/signature.hpp"

namespace tavrix::py {

void add_functions(PyObject* module, FunctionTable& functions) {
    if (functions.table.empty()) {
        functions.names.reserve(functions.defs.size());
        for (MethodDef& d : functions.defs) {
            if (!d.signature->ready) *d.signature = parse_signature(d.doc, nullptr);
            functions.names.push_back(d.signature->name);
        }
        for (std::size_t i = 0; i < functions.defs.size(); ++i) {
            const MethodDef& d = functions.defs[i];
            functions.table.push_back(PyMethodDef{functions.names[i].c_str(), d.call, d.flags, d.doc});
        }
    }
    Ref module_name = Ref::checked(PyModule_GetNameObject(module));
    for (PyMethodDef& def : functions.table) {
        Ref fn = Ref::checked(PyCFunction_NewEx(&def, module, module_name.get()));
        check_status(PyModule_AddObjectRef(module, def.ml_name, fn.get()));
    }
}

}  // namespace tavrix::py
