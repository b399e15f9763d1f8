// Conversions between Python objects and C++ values: Convert<T>::from and Convert<T>::to.
// A failed conversion raises (TypeError, ValueError or OverflowError) and throws
// PythonErrorSet; Args adds the "while processing" note naming the argument.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "binding/errors.hpp"
#include "binding/object.hpp"
#include "tavrix/geometry.hpp"

namespace tavrix::py {

template <class T, class Enable = void>
struct Convert;

template <class T>
T from_py(PyObject* obj) {
    return Convert<T>::from(obj);
}

template <class T>
Ref to_py(T&& value) {
    return Convert<std::remove_cvref_t<T>>::to(std::forward<T>(value));
}

[[noreturn]] void raise_cannot_convert(PyObject* obj, const char* target);

// Numbers: anything the interpreter converts to a C double.
template <>
struct Convert<double> {
    static double from(PyObject* obj);
    static Ref to(double v) { return Ref::checked(PyFloat_FromDouble(v)); }
};

// None, as the result of a method that returns nothing.
inline Ref none() { return Ref::borrow(Py_None); }

// True and False, and NumPy's boolean scalars; an integer is not a boolean.
template <>
struct Convert<bool> {
    static bool from(PyObject* obj);
    static Ref to(bool v) { return Ref::borrow(v ? Py_True : Py_False); }
};

// Integers: Python ints (and objects with __index__); out of range is OverflowError.
long long index_as_signed(PyObject* obj);
unsigned long long index_as_unsigned(PyObject* obj);

template <class T>
struct Convert<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static T from(PyObject* obj) {
        if constexpr (std::is_signed_v<T>) {
            const long long v = index_as_signed(obj);
            if (v < static_cast<long long>(std::numeric_limits<T>::min()) ||
                v > static_cast<long long>(std::numeric_limits<T>::max()))
                raise_overflow_error("Python int too large to convert to C integer");
            return static_cast<T>(v);
        } else {
            const unsigned long long v = index_as_unsigned(obj);
            if (v > static_cast<unsigned long long>(std::numeric_limits<T>::max()))
                raise_overflow_error("Python int too large to convert to C integer");
            return static_cast<T>(v);
        }
    }
    static Ref to(T v) {
        if constexpr (std::is_signed_v<T>) return Ref::checked(PyLong_FromLongLong(v));
        else return Ref::checked(PyLong_FromUnsignedLongLong(v));
    }
};

template <>
struct Convert<std::string> {
    static std::string from(PyObject* obj);
    static Ref to(const std::string& v);
};

template <>
struct Convert<const char*> {
    static Ref to(const char* v) { return Ref::checked(PyUnicode_FromString(v)); }
};

// Passing through a Python object unchanged.
template <>
struct Convert<Ref> {
    static Ref from(PyObject* obj) { return Ref::borrow(obj); }
    static Ref to(Ref v) { return v; }
};

// A tuple of exactly N items (a list or other sequence is refused).
void check_tuple(PyObject* obj, Py_ssize_t n);

template <>
struct Convert<Point> {
    static Point from(PyObject* obj) {
        check_tuple(obj, 2);
        return Point{from_py<double>(PyTuple_GetItem(obj, 0)), from_py<double>(PyTuple_GetItem(obj, 1))};
    }
    static Ref to(const Point& p) {
        Ref x = to_py(p.x), y = to_py(p.y);
        return Ref::checked(PyTuple_Pack(2, x.get(), y.get()));
    }
};

Ref new_tuple(std::initializer_list<Ref> items);

template <class A, class B>
struct Convert<std::pair<A, B>> {
    static std::pair<A, B> from(PyObject* obj) {
        check_tuple(obj, 2);
        return {from_py<A>(PyTuple_GetItem(obj, 0)), from_py<B>(PyTuple_GetItem(obj, 1))};
    }
    static Ref to(const std::pair<A, B>& v) { return new_tuple({to_py(v.first), to_py(v.second)}); }
};

template <class... Ts>
struct Convert<std::tuple<Ts...>> {
    static std::tuple<Ts...> from(PyObject* obj) {
        check_tuple(obj, sizeof...(Ts));
        return [&]<std::size_t... I>(std::index_sequence<I...>) {
            return std::tuple<Ts...>{from_py<Ts>(PyTuple_GetItem(obj, I))...};
        }(std::index_sequence_for<Ts...>{});
    }
    static Ref to(const std::tuple<Ts...>& v) {
        return std::apply([](const auto&... item) { return new_tuple({to_py(item)...}); }, v);
    }
};

template <class T, std::size_t N>
struct Convert<std::array<T, N>> {
    static std::array<T, N> from(PyObject* obj) {
        check_tuple(obj, N);
        std::array<T, N> out;
        for (std::size_t i = 0; i < N; ++i) out[i] = from_py<T>(PyTuple_GetItem(obj, static_cast<Py_ssize_t>(i)));
        return out;
    }
    static Ref to(const std::array<T, N>& v) {
        Ref t = Ref::checked(PyTuple_New(static_cast<Py_ssize_t>(N)));
        for (std::size_t i = 0; i < N; ++i)
            check_status(PyTuple_SetItem(t.get(), static_cast<Py_ssize_t>(i), to_py(v[i]).release()));
        return t;
    }
};

// Converting a long argument runs no Python code, so the interpreter has no moment to run its
// signal handlers meanwhile: a Ctrl-C would wait for the end of the conversion (a few tenths of a
// second on millions of items) and for the call's first poll after it. The sequence and dict
// converters count the items they take (all of them, however nested) and run the handlers every
// kSignalPollItems items (when no signal came, PyErr_CheckSignals reads a flag). A handler that
// raises ends the conversion with its exception (SignalHandlerRaised). Only arguments poll:
// results are converted after the call has done its work, and the interpreter runs the handlers
// as soon as it returns.
inline constexpr std::uint32_t kSignalPollItems = 1024;
void count_converted_item();

// Sequences: anything that passes the sequence check, except a str. A lazy sequence (a range,
// a user class) can claim any length at no cost; converting it item by item would then run the
// process out of memory, so a claimed length above kMaxSequenceItems is refused up front. A real
// list that long would already hold several gigabytes in Python.
inline constexpr Py_ssize_t kMaxSequenceItems = 100'000'000;
Py_ssize_t sequence_size(PyObject* obj);

template <class T>
struct Convert<std::vector<T>> {
    static std::vector<T> from(PyObject* obj) {
        const Py_ssize_t n = sequence_size(obj);
        std::vector<T> out;
        // A sequence may claim any length; reserve only what surely fits.
        out.reserve(static_cast<std::size_t>(std::min<Py_ssize_t>(n, 4096)));
        for (Py_ssize_t i = 0; i < n; ++i) {
            count_converted_item();
            Ref item = Ref::checked(PySequence_GetItem(obj, i));
            out.push_back(from_py<T>(item.get()));
        }
        return out;
    }
    static Ref to(const std::vector<T>& v) {
        Ref list = Ref::checked(PyList_New(static_cast<Py_ssize_t>(v.size())));
        for (std::size_t i = 0; i < v.size(); ++i)
            check_status(PyList_SetItem(list.get(), static_cast<Py_ssize_t>(i), to_py(v[i]).release()));
        return list;
    }
    static Ref to(std::vector<T>&& v) {
        Ref list = Ref::checked(PyList_New(static_cast<Py_ssize_t>(v.size())));
        for (std::size_t i = 0; i < v.size(); ++i)
            check_status(PyList_SetItem(list.get(), static_cast<Py_ssize_t>(i), to_py(std::move(v[i])).release()));
        return list;
    }
};

template <class T>
struct Convert<std::optional<T>> {
    static std::optional<T> from(PyObject* obj) {
        if (obj == Py_None) return std::nullopt;
        return from_py<T>(obj);
    }
    static Ref to(const std::optional<T>& v) { return v ? to_py(*v) : Ref::borrow(Py_None); }
    static Ref to(std::optional<T>&& v) { return v ? to_py(std::move(*v)) : Ref::borrow(Py_None); }
};

// Dictionaries with string keys.
template <class T>
struct Convert<std::map<std::string, T>> {
    static std::map<std::string, T> from(PyObject* obj) {
        if (!PyDict_Check(obj)) raise_cannot_convert(obj, "dict");
        std::map<std::string, T> out;
        PyObject *key = nullptr, *value = nullptr;
        Py_ssize_t pos = 0;
        while (PyDict_Next(obj, &pos, &key, &value)) {
            count_converted_item();
            // Held: a signal handler run inside the value's conversion may remove them from the dict.
            const Ref held_key = Ref::borrow(key), held_value = Ref::borrow(value);
            out.emplace(from_py<std::string>(held_key.get()), from_py<T>(held_value.get()));
        }
        return out;
    }
    static Ref to(const std::map<std::string, T>& v) {
        Ref d = Ref::checked(PyDict_New());
        for (const auto& [k, item] : v) check_status(PyDict_SetItem(d.get(), to_py(k).get(), to_py(item).get()));
        return d;
    }
};

// Our own wrapped classes: from Python by copy, to Python as a new object.
template <Bound T>
struct Convert<T> {
    static T from(PyObject* obj) {
        if (!is_instance<T>(obj)) raise_cannot_convert(obj, Class<T>::def.name);
        return object_of<T>(obj).value;
    }
    static Ref to(const T& v) { return wrap<T>(v); }
    static Ref to(T&& v) { return wrap<T>(std::move(v)); }
};

// An engine result: its value converted, or its error raised as TavrixError.
template <class T>
struct Convert<Result<T>> {
    static Ref to(Result<T>&& r) { return to_py(unwrap(std::move(r))); }
};

}  // namespace tavrix::py
