// Python objects that own one engine (or binding-level) value, and the per-class table.
#pragma once

#include <new>
#include <string>
#include <vector>

#include "binding/borrow.hpp"
#include "binding/errors.hpp"

namespace tavrix::py {

struct Signature;

// Layout of every instance: the header, a borrow flag, the owned value.
template <class T>
struct Object {
    PyObject_HEAD
    BorrowFlag borrow;
    T value;

    PyObject* as_py() noexcept { return reinterpret_cast<PyObject*>(this); }
};

struct MethodDef {
    const char* doc;  // first line "name($self, a, b=1)", then "--" and a blank line
    PyCFunction call;
    int flags;
    Signature* signature;  // filled from `doc` when the type is made
};

// The interpreter's table of `defs` (no terminating entry), their signatures parsed first
// (`qualifier`: the class name, or null for module functions). `names` keeps the method names
// the table points into.
std::vector<PyMethodDef> method_table(std::vector<MethodDef>& defs, const char* qualifier,
                                      std::vector<std::string>& names);

struct GetterDef {
    const char* name;
    getter get;
    const char* doc = nullptr;
};

struct ClassAttrDef {
    const char* name;
    Ref (*make)();  // called after the type exists, so it may create instances of it
};

struct CtorDef {
    newfunc call = nullptr;
    Signature* signature = nullptr;  // from the class docstring's first line
};

// Everything that makes one Python class: a single declarative table per class.
struct ClassDef {
    const char* name;  // bare name: the class reports `__module__` "builtins"
    const char* doc;
    CtorDef init{};  // none: the class cannot be instantiated from Python
    std::vector<MethodDef> methods{};
    std::vector<GetterDef> getters{};
    std::vector<ClassAttrDef> class_attrs{};
    std::vector<PyType_Slot> slots{};  // number, mapping, compare, repr ... slots

    // Filled when the type object is made.
    Py_ssize_t basicsize = 0;
    destructor dealloc = nullptr;
    PyObject* type = nullptr;
    std::vector<PyMethodDef> method_table{};
    std::vector<PyGetSetDef> getset_table{};
    std::vector<std::string> names{};
};

// Specialised once per bound type, next to the other declarations in lib/classes.hpp:
//   template <> struct Class<Geometry> { static ClassDef def; };
template <class T>
struct Class;

template <class T>
concept Bound = requires { Class<T>::def; };

// Creates the type object of `def` on first need (process-wide, one per class).
PyTypeObject* make_type(ClassDef& def);

template <class T>
void dealloc_object(PyObject* self) {
    PyTypeObject* type = Py_TYPE(self);
    reinterpret_cast<Object<T>*>(self)->~Object<T>();
    auto free_fn = reinterpret_cast<freefunc>(PyType_GetSlot(type, Py_tp_free));
    free_fn(self);
    Py_DECREF(type);
}

template <Bound T>
PyTypeObject* type_of() {
    ClassDef& def = Class<T>::def;
    if (def.type) return reinterpret_cast<PyTypeObject*>(def.type);
    def.basicsize = static_cast<Py_ssize_t>(sizeof(Object<T>));
    def.dealloc = &dealloc_object<T>;
    PyTypeObject* t = make_type(def);
    if (!t) throw PythonErrorSet{};
    return t;
}

template <Bound T>
bool is_instance(PyObject* obj) {
    return PyObject_TypeCheck(obj, type_of<T>()) != 0;
}

template <Bound T>
Object<T>& object_of(PyObject* obj) {
    return *reinterpret_cast<Object<T>*>(obj);
}

// Allocates an instance of `type` (T's type or a subtype) holding `value`.
template <Bound T>
Ref wrap_as(PyTypeObject* type, T value) {
    auto alloc = reinterpret_cast<allocfunc>(PyType_GetSlot(type, Py_tp_alloc));
    Ref obj = Ref::checked(alloc(type, 0));
    auto* raw = reinterpret_cast<Object<T>*>(obj.get());
    // The header is set up by the allocator; construct the rest in place.
    new (&raw->borrow) BorrowFlag();
    new (&raw->value) T(std::move(value));
    return obj;
}

// A new Python object owning `value`.
template <Bound T>
Ref wrap(T value) {
    return wrap_as<T>(type_of<T>(), std::move(value));
}

}  // namespace tavrix::py
