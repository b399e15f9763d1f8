// Entry points: each binding is a plain C++ function; these templates make the C-level
// trampolines (argument binding, conversion of the result, the error boundary).
//
//   Ref rotate(Object<Geometry>& self, Args& a);   // method
//   Ref from_polygons(Args& a);                    // static method or module function
//   Result<Geometry> construct(Args& a);           // constructor (any convertible value)
#pragma once

#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "binding/args.hpp"
#include "binding/object.hpp"

namespace tavrix::py {

namespace detail {

template <class F>
struct Traits;

template <class R, class A>
struct Traits<R (*)(A&)> {
    using Self = void;
    using Return = R;
};

template <class R, class T>
struct Traits<R (*)(Object<T>&, Args&)> {
    using Self = T;
    using Return = R;
};

template <class R>
Ref as_ref(R&& value) {
    if constexpr (std::is_same_v<std::remove_cvref_t<R>, Ref>) return std::forward<R>(value);
    else return to_py(std::forward<R>(value));
}

template <auto Fn>
struct Callable {
    using T = Traits<decltype(Fn)>;
    static inline Signature signature;

    static PyObject* call(PyObject* self, PyObject* args, PyObject* kwargs) {
        return boundary([&]() -> PyObject* {
            Args a(signature, args, kwargs);
            if constexpr (std::is_void_v<typename T::Self>) {
                return as_ref(Fn(a)).release();
            } else {
                return as_ref(Fn(object_of<typename T::Self>(self), a)).release();
            }
        });
    }
};

template <auto Fn>
struct Constructor {
    static inline Signature signature;

    static PyObject* call(PyTypeObject* type, PyObject* args, PyObject* kwargs) {
        return boundary([&]() -> PyObject* {
            Args a(signature, args, kwargs);
            auto made = Fn(a);
            if constexpr (requires { made.has_value(); made.error(); }) {
                return wrap_as(type, unwrap(std::move(made))).release();
            } else {
                return wrap_as(type, std::move(made)).release();
            }
        });
    }
};

}  // namespace detail

// A method (or, for functions of Args alone, a static method) of a class.
template <auto Fn>
MethodDef method(const char* doc) {
    using C = detail::Callable<Fn>;
    const bool is_static = std::is_void_v<typename C::T::Self>;
    return MethodDef{doc, reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&C::call)),
                     METH_VARARGS | METH_KEYWORDS | (is_static ? METH_STATIC : 0), &C::signature};
}

// A module-level function (a built-in function bound to its module).
template <auto Fn>
MethodDef function(const char* doc) {
    using C = detail::Callable<Fn>;
    static_assert(std::is_void_v<typename C::T::Self>, "a module function takes Args& only");
    return MethodDef{doc, reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&C::call)),
                     METH_VARARGS | METH_KEYWORDS, &C::signature};
}

namespace detail {

// Converts every argument, in signature order, to the parameter of the same position of P...
// (same count) and calls `call` with the values.
template <class... P, class Call>
Ref convert_and_call(Args& a, Call&& call) {
    if (a.size() != sizeof...(P)) {
        throw std::logic_error("binding forwards " + std::to_string(a.size()) + " arguments to a function of " +
                               std::to_string(sizeof...(P)));
    }
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
        // A braced list is evaluated left to right: arguments convert in signature order
        // and the first failure is the one reported.
        std::tuple<std::remove_cvref_t<P>...> values{a.get<std::remove_cvref_t<P>>(a.name_at(I))...};
        return as_ref(std::apply(call, std::move(values)));
    }(std::index_sequence_for<P...>{});
}

template <class F>
struct Forward;

// A free function (or a static member function).
template <class R, class... P, bool NE>
struct Forward<R (*)(P...) noexcept(NE)> {
    using Self = void;
    template <auto Fn>
    static Ref call(Args& a) {
        return convert_and_call<P...>(a, Fn);
    }
};

// A data member of the held value: a method without arguments that returns a copy of it.
template <class V, class T>
struct Forward<V T::*> {
    using Self = T;
    template <auto Field>
    static Ref call(Object<T>& self, Args& a) {
        return convert_and_call<>(a, [&]() -> const V& { return self.value.*Field; });
    }
};

// A const member function of the held value.
template <class R, class T, class... P, bool NE>
struct Forward<R (T::*)(P...) const noexcept(NE)> {
    using Self = T;
    template <auto Fn>
    static Ref call(Object<T>& self, Args& a) {
        return convert_and_call<P...>(a, [&](auto&&... values) -> R {
            return (self.value.*Fn)(std::forward<decltype(values)>(values)...);
        });
    }
};

template <auto Fn>
using ForwardSelf = typename Forward<decltype(Fn)>::Self;

}  // namespace detail

// A binding that converts every argument, in signature order, to the parameter of the same
// position of the engine function `Fn` (same count), calls it and converts its result:
//   function<&forward<&library::steel::i_section>>(doc::i_section)
// `Fn` may be a free or static member function (the binding is a module function or a static
// method), a const member function of the held value (a method), or a data member of the held
// value (a method without arguments returning it):
//   method<&forward<&SteelMaterial::with_k>>(doc::steel_with_k)
//   method<&forward<&SolvedSection::warping>>(doc::solved_warping)
template <auto Fn>
    requires std::is_void_v<detail::ForwardSelf<Fn>>
Ref forward(Args& a) {
    return detail::Forward<decltype(Fn)>::template call<Fn>(a);
}

template <auto Fn>
    requires(!std::is_void_v<detail::ForwardSelf<Fn>>)
Ref forward(Object<detail::ForwardSelf<Fn>>& self, Args& a) {
    return detail::Forward<decltype(Fn)>::template call<Fn>(self, a);
}

// The Python constructor of a class; the signature is the first line of the class docstring.
template <auto Fn>
CtorDef constructor() {
    using C = detail::Constructor<Fn>;
    return CtorDef{&C::call, &C::signature};
}

namespace detail {

template <auto... Get>
struct Getter;

// A field of the engine record held by the object, or a field of a field (a chain of data
// members, each of the record the one before it reaches).
template <class T, class V, V T::*Field, auto... Inner>
struct Getter<Field, Inner...> {
    static PyObject* call(PyObject* self, void*) {
        return boundary([&]() -> PyObject* {
            return to_py(((object_of<T>(self).value.*Field) .* ... .* Inner)).release();
        });
    }
};

// A function of the object.
template <class R, class T, R (*Fn)(Object<T>&)>
struct Getter<Fn> {
    static PyObject* call(PyObject* self, void*) {
        return boundary([&]() -> PyObject* { return as_ref(Fn(object_of<T>(self))).release(); });
    }
};

}  // namespace detail

// A read-only attribute: a data member pointer of the held record, or a function of the object.
// Several data member pointers reach into nested records:
//   getter<&CompositePointStress::point, &PointStress::x>("x")
template <auto... Get>
GetterDef getter(const char* name, const char* doc = nullptr) {
    return GetterDef{name, &detail::Getter<Get...>::call, doc};
}

// Number-protocol binary operator: NotImplemented unless both operands are instances of T.
template <class T, Ref (*Fn)(Object<T>&, Object<T>&)>
PyObject* binary_operator(PyObject* a, PyObject* b) {
    return boundary([&]() -> PyObject* {
        if (!is_instance<T>(a) || !is_instance<T>(b)) return Ref::borrow(Py_NotImplemented).release();
        return Fn(object_of<T>(a), object_of<T>(b)).release();
    });
}

template <class T, Ref (*Fn)(Object<T>&)>
PyObject* unary_slot(PyObject* self) {
    return boundary([&]() -> PyObject* { return Fn(object_of<T>(self)).release(); });
}

template <class T, Ref (*Fn)(Object<T>&, PyObject*)>
PyObject* key_slot(PyObject* self, PyObject* key) {
    return boundary([&]() -> PyObject* { return Fn(object_of<T>(self), key).release(); });
}

template <class T, Ref (*Fn)(Object<T>&, PyObject*, int)>
PyObject* compare_slot(PyObject* self, PyObject* other, int op) {
    return boundary([&]() -> PyObject* { return Fn(object_of<T>(self), other, op).release(); });
}

template <class Fn>
PyType_Slot slot(int id, Fn* fn) {
    return PyType_Slot{id, reinterpret_cast<void*>(fn)};
}

}  // namespace tavrix::py
