/*
 * Lower-cases text by Unicode rules: builds a Python str, calls its lower() and converts back; a
 * failed step throws PythonErrorSet.
 */
#include "binding/words.hpp"

#include "binding/convert.hpp"

namespace tavrix::py {

std::string unicode_lower(std::string_view text) {
    Ref str = Ref::checked(PyUnicode_FromStringAndSize(text.data(), static_cast<Py_ssize_t>(text.size())));
    Ref lowered = Ref::checked(PyObject_CallMethod(str.get(), "lower", nullptr));
    return from_py<std::string>(lowered.get());
}

}  // namespace tavrix::py
