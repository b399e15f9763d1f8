// Python enumerations over an engine `enum class`: no constructor, one instance per member
// made once as a class attribute, `int(member)` its value, `==` and `!=` by value with a member
// of the same enumeration or an integer (NotImplemented for anything else, so that ordering
// raises TypeError), a hash equal to the integer's, and the repr "Class.Member".
//
//   constexpr EnumMember<Disposition> kDispositions[] = {{"Top", Disposition::Top}, ...};
//   ClassDef Class<Disposition>::def = enumeration<kDispositions>("Disposition", doc::disposition);
//   Ref governing(Object<PlacementResult>& self) { return enum_member<kGoverning>(self.value.governing); }
#pragma once

#include <cstddef>
#include <iterator>
#include <string>
#include <type_traits>
#include <utility>

#include "binding/convert.hpp"
#include "binding/function.hpp"
#include "binding/object.hpp"

namespace tavrix::py {

template <class E>
struct EnumMember {
    const char* name;
    E value;
};

namespace detail {

template <auto& Members>
struct Enumeration {
    using E = decltype(std::declval<decltype(Members[0])>().value);
    static_assert(std::is_enum_v<E>);
    static constexpr std::size_t size = std::size(Members);

    static long long value_of(PyObject* self) {
        return static_cast<long long>(std::to_underlying(object_of<E>(self).value));
    }

    static const char* name_of(E value) {
        for (const auto& m : Members)
            if (m.value == value) return m.name;
        return "?";
    }

    template <std::size_t I>
    static Ref make() {
        return wrap<E>(Members[I].value);
    }

    static std::vector<ClassAttrDef> attributes() {
        return [&]<std::size_t... I>(std::index_sequence<I...>) {
            return std::vector<ClassAttrDef>{ClassAttrDef{Members[I].name, &make<I>}...};
        }(std::make_index_sequence<size>{});
    }

    static PyObject* as_int(PyObject* self) {
        return boundary([&]() -> PyObject* { return to_py(value_of(self)).release(); });
    }

    static Py_hash_t hash(PyObject* self) {
        Ref value = Ref::steal(PyLong_FromLongLong(value_of(self)));
        return value ? PyObject_Hash(value.get()) : -1;
    }

    static PyObject* repr(PyObject* self) {
        return boundary([&]() -> PyObject* {
            const std::string text = std::string(Class<E>::def.name) + "." + name_of(object_of<E>(self).value);
            return to_py(text).release();
        });
    }

    static PyObject* compare(PyObject* self, PyObject* other, int op) {
        return boundary([&]() -> PyObject* {
            if (op != Py_EQ && op != Py_NE) return Ref::borrow(Py_NotImplemented).release();
            if (is_instance<E>(other)) {
                const bool equal = value_of(self) == value_of(other);
                return to_py(op == Py_EQ ? equal : !equal).release();
            }
            if (PyLong_Check(other)) {
                Ref value = to_py(value_of(self));
                return Ref::checked(PyObject_RichCompare(value.get(), other, op)).release();
            }
            return Ref::borrow(Py_NotImplemented).release();
        });
    }
};

}  // namespace detail

// The class table of an enumeration whose members, in order, are `Members`.
template <auto& Members>
ClassDef enumeration(const char* name, const char* doc) {
    using En = detail::Enumeration<Members>;
    return ClassDef{
        .name = name,
        .doc = doc,
        .class_attrs = En::attributes(),
        .slots =
            {
                slot(Py_nb_int, &En::as_int),
                slot(Py_tp_hash, &En::hash),
                slot(Py_tp_repr, &En::repr),
                slot(Py_tp_richcompare, &En::compare),
            },
    };
}

// The class attribute of the member holding `value` (the one object of that member), or a new
// object of it when user code has rebound or deleted that attribute.
template <auto& Members>
Ref enum_member(typename detail::Enumeration<Members>::E value) {
    using E = typename detail::Enumeration<Members>::E;
    PyObject* type = reinterpret_cast<PyObject*>(type_of<E>());
    Ref member = Ref::steal(PyObject_GetAttrString(type, detail::Enumeration<Members>::name_of(value)));
    if (member && is_instance<E>(member.get()) && object_of<E>(member.get()).value == value) return member;
    PyErr_Clear();
    return wrap<E>(value);
}

}  // namespace tavrix::py
