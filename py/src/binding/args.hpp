// The arguments of one call, bound to the parameters of a Signature with CPython's wording
// for argument errors, and converted on demand by name.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "binding/convert.hpp"
#include "binding/signature.hpp"

namespace tavrix::py {

template <class T>
inline constexpr bool is_optional = false;
template <class T>
inline constexpr bool is_optional<std::optional<T>> = true;

// Adds the note "while processing '<name>'" to the pending exception of a failed conversion.
void note_argument(std::string_view name);

// `obj`, the argument `name`, converted to T; a failed conversion gets the note naming it (not
// one that a signal handler ended).
template <class T>
T from_py_arg(PyObject* obj, std::string_view name) {
    try {
        return from_py<T>(obj);
    } catch (const SignalHandlerRaised&) {
        throw;
    } catch (const PythonErrorSet&) {
        note_argument(name);
        throw;
    }
}

class Args {
public:
    // Binds positional and keyword arguments; raises TypeError for missing, duplicate,
    // unknown or surplus arguments before any conversion happens.
    Args(const Signature& signature, PyObject* args, PyObject* kwargs);

    // The argument converted to T (its default when not given). A failed conversion gets
    // the note "while processing '<name>'". For a default of `...` (computed at run time)
    // ask for std::optional<T>: it is empty when the caller gave nothing.
    template <class T>
    T get(std::string_view name) const {
        const std::size_t i = index_of(name);
        PyObject* value = slots_[i];
        if (!value) {
            value = signature_->params[i].default_value.get();
            if (value == Py_Ellipsis) {
                if constexpr (is_optional<T>) return std::nullopt;
                internal_fault(name);
            }
        }
        return from_py_arg<T>(value, name);
    }

    // The argument as a list of T, for the arguments whose contract refuses a str with the
    // text "Can't extract `str` to `Vec`" (with the note naming the argument) instead of the
    // sequence converter's own.
    template <class T>
    std::vector<T> get_vec(std::string_view name) const {
        if (PyUnicode_Check(raw(name))) refuse_str(name);
        return get<std::vector<T>>(name);
    }

    // The engine value inside an argument that must be an instance of our class T; the
    // reference is valid for the whole call (the argument tuple holds the object).
    template <Bound T>
    Object<T>& object(std::string_view name) const {
        PyObject* value = raw(name);
        if (!is_instance<T>(value)) {
            try {
                raise_cannot_convert(value, Class<T>::def.name);
            } catch (const PythonErrorSet&) {
                note_argument(name);
                throw;
            }
        }
        return object_of<T>(value);
    }

    // The Python object given for `name` (or its default), borrowed.
    PyObject* raw(std::string_view name) const;

    // Whether the caller passed this argument.
    bool given(std::string_view name) const { return slots_[index_of(name)] != nullptr; }

    // The number of parameters of the signature, and the name of the i-th one.
    std::size_t size() const { return slots_.size(); }
    std::string_view name_at(std::size_t i) const;

private:
    std::size_t index_of(std::string_view name) const;
    [[noreturn]] void internal_fault(std::string_view name) const;
    [[noreturn]] void refuse_str(std::string_view name) const;

    const Signature* signature_;
    std::vector<PyObject*> slots_;  // borrowed from the call's tuple and dict
};

}  // namespace tavrix::py
