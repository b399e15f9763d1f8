/*
 * Turns a ClassDef into a Python heap type. make_type first parses any signatures not yet parsed,
 * then builds the method and getter tables inside the def itself, since the created type points
 * into them and into def.names. Next it gathers the slots, creates the type from a spec, sets
 * __module__ to "builtins" and attaches the class attributes. Any C++ exception along the way
 * becomes a pending Python error and a null return.
 */
#include "binding/object.hpp"
#include "binding/signature.hpp"

namespace tavrix::py {
namespace {

PyObject* module_placeholder(PyObject*, void*) { return PyUnicode_FromString("builtins"); }

}  // namespace

std::vector<PyMethodDef> method_table(std::vector<MethodDef>& defs, const char* qualifier,
                                      std::vector<std::string>& names) {
    names.clear();
    names.reserve(defs.size());  // the table points into these strings: they must not move
    for (MethodDef& d : defs) {
        // Each signature is parsed once, from the method's doc with the class name as qualifier;
        // its ready flag skips the parse when the table is rebuilt.
        if (!d.signature->ready) *d.signature = parse_signature(d.doc, qualifier);
        names.push_back(d.signature->name);
    }
    std::vector<PyMethodDef> table;
    // One extra place is reserved for the null sentinel that make_type appends after this returns.
    table.reserve(defs.size() + 1);
    for (std::size_t i = 0; i < defs.size(); ++i)
        table.push_back(PyMethodDef{names[i].c_str(), defs[i].call, defs[i].flags, defs[i].doc});
    return table;
}

PyTypeObject* make_type(ClassDef& def) {
    try {
        if (def.init.signature && !def.init.signature->ready)
            *def.init.signature = parse_signature(def.doc, def.name);
        def.method_table = method_table(def.methods, def.name, def.names);
        // Python finds the end of the method array by this all-null entry, so it has to be last.
        def.method_table.push_back(PyMethodDef{nullptr, nullptr, 0, nullptr});
        def.getset_table.clear();
        for (const GetterDef& g : def.getters)
            def.getset_table.push_back(PyGetSetDef{g.name, g.get, nullptr, g.doc, nullptr});
        // Placeholder so that type creation finds a __module__ and does not warn about a
        // bare name; the real value replaces it right after.
        def.getset_table.push_back(PyGetSetDef{"__module__", &module_placeholder, nullptr, nullptr, nullptr});
        def.getset_table.push_back(PyGetSetDef{nullptr, nullptr, nullptr, nullptr, nullptr});

        std::vector<PyType_Slot> slots;
        slots.push_back({Py_tp_doc, const_cast<char*>(def.doc)});
        slots.push_back({Py_tp_dealloc, reinterpret_cast<void*>(def.dealloc)});
        slots.push_back({Py_tp_methods, def.method_table.data()});
        slots.push_back({Py_tp_getset, def.getset_table.data()});
        if (def.init.call) slots.push_back({Py_tp_new, reinterpret_cast<void*>(def.init.call)});
        // The def's own slots come after the defaults, for example the int, hash, repr and compare
        // slots of an enumeration.
        slots.insert(slots.end(), def.slots.begin(), def.slots.end());
        slots.push_back({0, nullptr});

        unsigned int flags = Py_TPFLAGS_DEFAULT;
        if (!def.init.call) flags |= Py_TPFLAGS_DISALLOW_INSTANTIATION;
        // The item size is 0, so every instance has the fixed size def.basicsize.
        PyType_Spec spec{def.name, static_cast<int>(def.basicsize), 0, flags, slots.data()};
        Ref type = Ref::checked(PyType_FromSpec(&spec));
        // A bare type name gives no __module__ of its own; classes report "builtins".
        Ref module_name = Ref::checked(PyUnicode_FromString("builtins"));
        check_status(PyObject_SetAttrString(type.get(), "__module__", module_name.get()));
        // When def.type is already set, the new type is dropped as the Ref goes out of scope, and
        // the attributes below go onto the earlier type.
        if (!def.type) def.type = type.release();  // kept for the life of the process
        for (const ClassAttrDef& attr : def.class_attrs) {
            // Each attribute is built by its own maker (an enumeration's member objects, for
            // instance); a failure throws and reaches the catch below.
            Ref value = attr.make();
            check_status(PyObject_SetAttrString(def.type, attr.name, value.get()));
        }
        return reinterpret_cast<PyTypeObject*>(def.type);
    } catch (...) {
        set_from_current_exception();
        return nullptr;
    }
}

}  // namespace tavrix::py
