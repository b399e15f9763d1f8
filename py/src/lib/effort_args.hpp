// The efforts of the concrete methods from and to Python. Arguments and tuples come in the
// user order n, m_x, m_y; the tuples that the Python API documents in the analysis order come
// back as (n, m_y, m_x).
#pragma once

#include <tuple>

#include "registry.hpp"
#include "tavrix/effort.hpp"

namespace tavrix::py {

// A tuple of exactly three numbers (n, m_x, m_y) (a list is refused), and back.
template <>
struct Convert<Effort> {
    static Effort from(PyObject* obj) {
        const auto [n, m_x, m_y] = from_py<std::tuple<double, double, double>>(obj);
        return {.n = n, .m_x = m_x, .m_y = m_y};
    }
    static Ref to(const Effort& v) { return to_py(std::tuple{v.n, v.m_x, v.m_y}); }
};

// The effort arguments n, m_x, m_y, converted in that order.
inline Effort effort_args(Args& a) {
    const double n = a.get<double>("n");
    const double m_x = a.get<double>("m_x");
    const double m_y = a.get<double>("m_y");
    return {.n = n, .m_x = m_x, .m_y = m_y};
}

// The tuple (n, m_y, m_x).
inline Ref analysis_order_tuple(const Effort& e) { return to_py(std::tuple{e.n, e.m_y, e.m_x}); }

}  // namespace tavrix::py
