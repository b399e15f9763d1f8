/*
 * Parses a docstring's first line into a Signature: the name before the parenthesis, then the
 * parameters between it and the ")\n--\n\n" marker, split at commas outside brackets and quotes.
 * Defaults are evaluated with ast.literal_eval and kept for the life of the process. Markers
 * "$self", "$cls", "$module", "*" and "/" change flags but add no parameter. A malformed line sets
 * SystemError quoting that line and throws PythonErrorSet.
 */
#include "binding/signature.hpp"

#include <cstring>

#include "binding/errors.hpp"

namespace tavrix::py {
namespace {

// Only the first line of `doc` is quoted, up to its newline or the string's end, so the message
// names just the signature line.
[[noreturn]] void malformed(const char* doc, std::string_view why) {
    std::string text = "malformed signature line (";
    text += why;
    text += "): ";
    const char* end = std::strchr(doc, '\n');
    text.append(doc, end ? static_cast<std::size_t>(end - doc) : std::strlen(doc));
    PyErr_SetString(PyExc_SystemError, text.c_str());
    throw PythonErrorSet{};
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Splits at commas that are outside brackets and quotes.
std::vector<std::string_view> split_params(std::string_view body) {
    std::vector<std::string_view> out;
    int depth = 0;
    char quote = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        // Inside a quote a backslash skips the next character, so an escaped quote does not close
        // it; brackets and commas inside quotes are ignored.
        if (quote) {
            if (c == '\\') ++i;
            else if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '(' || c == '[' || c == '{') {
            ++depth;
        } else if (c == ')' || c == ']' || c == '}') {
            --depth;
        } else if (c == ',' && depth == 0) {
            out.push_back(trim(body.substr(start, i - start)));
            start = i + 1;
        }
    }
    const auto last = trim(body.substr(start));
    // An empty body gives no parameters, but an empty last item after a comma is kept: "a," gives
    // "a" and "", which the caller rejects as an empty parameter.
    if (!last.empty() || !out.empty()) out.push_back(last);
    return out;
}

Ref literal(std::string_view text) {
    // Looked up on the first default that needs it and never released, like Kept values.
    static PyObject* literal_eval = nullptr;  // ast.literal_eval, kept for the process
    if (!literal_eval) {
        Ref ast = Ref::checked(PyImport_ImportModule("ast"));
        literal_eval = Ref::checked(PyObject_GetAttrString(ast.get(), "literal_eval")).release();
    }
    Ref source = Ref::checked(PyUnicode_FromStringAndSize(text.data(), static_cast<Py_ssize_t>(text.size())));
    return Ref::checked(PyObject_CallFunctionObjArgs(literal_eval, source.get(), nullptr));
}

// The name before the parenthesis of a docstring's first line.
std::string signature_name(const char* doc) {
    const char* paren = std::strchr(doc, '(');
    const char* newline = std::strchr(doc, '\n');
    // The parenthesis must be on the first line; one that appears only after a newline counts as
    // missing.
    if (!paren || (newline && newline < paren)) malformed(doc, "no parenthesis");
    return std::string(doc, static_cast<std::size_t>(paren - doc));
}

}  // namespace

Signature parse_signature(const char* doc, const char* qualifier) {
    Signature sig;
    sig.name = signature_name(doc);
    sig.display_name = qualifier ? std::string(qualifier) + "." + sig.name : sig.name;
    // A name equal to the class name is a constructor, shown bare: "Point" in class Point displays
    // "Point", not "Point.Point".
    if (qualifier && sig.name == qualifier) sig.display_name = sig.name;  // a constructor
    const char* open = std::strchr(doc, '(');
    // The body ends at the first ")" that closes a line followed by "--" and a blank line, not at
    // the first ")".
    const char* marker = std::strstr(doc, ")\n--\n\n");
    if (!marker) malformed(doc, "the line must end with ')' followed by '--' and a blank line");
    const std::string_view body(open + 1, static_cast<std::size_t>(marker - open - 1));
    bool keyword_only = false;
    for (std::string_view item : split_params(body)) {
        if (item.empty()) malformed(doc, "empty parameter");
        if (item == "$self" || item == "$cls" || item == "$module") continue;  // bound by the interpreter
        if (item == "*") {
            keyword_only = true;
            continue;
        }
        if (item == "/") {
            // "/" marks every parameter read so far positional-only; parameters after it keep the
            // default false.
            for (Param& p : sig.params) p.positional_only = true;
            continue;
        }
        Param p;
        // Without "=", eq is npos, so the whole item is the name and the default stays empty,
        // meaning required.
        const auto eq = item.find('=');
        p.name = std::string(trim(item.substr(0, eq)));
        if (eq != std::string_view::npos) p.default_value = Kept(literal(trim(item.substr(eq + 1))));
        p.keyword_only = keyword_only;
        sig.params.push_back(std::move(p));
    }
    sig.ready = true;
    return sig;
}

}  // namespace tavrix::py
