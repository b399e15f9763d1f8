/*
 * Hands engine vectors to NumPy without copying them. Each vector is moved into an object of a
 * heap type built at run time; that type exports the vector's memory through the buffer protocol.
 * numpy.frombuffer then views that memory, and the resulting array keeps the owner alive, so the
 * vector lives as long as the array. 2-D results are reshaped from the flat buffer into rows of
 * the given column count.
 */
#include "binding/array.hpp"

#include <atomic>
#include <new>
#include <variant>

#include "binding/errors.hpp"

namespace tavrix::py {
namespace {

using Storage = std::variant<std::vector<double>, std::vector<std::uint64_t>>;

struct BufferOwner {
    PyObject_HEAD
    Storage data;
};

int get_buffer(PyObject* self, Py_buffer* view, int flags) {
    auto* owner = reinterpret_cast<BufferOwner*>(self);
    void* ptr = nullptr;
    Py_ssize_t bytes = 0;
    std::visit(
        [&](auto& v) {
            ptr = v.data();
            bytes = static_cast<Py_ssize_t>(v.size() * sizeof(v[0]));
        },
        owner->data);
    // The 0 marks the buffer writable. The view holds a reference to self, so the owner cannot be
    // freed while the view exists.
    return PyBuffer_FillInfo(view, self, ptr, bytes, 0, flags);
}

void dealloc_owner(PyObject* self) {
    PyTypeObject* type = Py_TYPE(self);
    // The variant was built by placement new in tp_alloc memory, so it must be destroyed
    // explicitly before the memory is freed.
    reinterpret_cast<BufferOwner*>(self)->data.~Storage();
    auto free_fn = reinterpret_cast<freefunc>(PyType_GetSlot(type, Py_tp_free));
    free_fn(self);
    // Instances of a heap type hold a reference to their type, and that reference is released
    // here, after the object is freed.
    Py_DECREF(type);
}

std::atomic<PyObject*> g_owner_type{nullptr};

PyTypeObject* owner_type() {
    if (PyObject* t = g_owner_type.load()) return reinterpret_cast<PyTypeObject*>(t);
    static PyType_Slot slots[] = {
        {Py_bf_getbuffer, reinterpret_cast<void*>(&get_buffer)},
        {Py_tp_dealloc, reinterpret_cast<void*>(&dealloc_owner)},
        {Py_tp_doc, const_cast<char*>("Engine memory exported to a NumPy array.")},
        {0, nullptr},
    };
    static PyType_Spec spec{"_tavrix.EngineBuffer", static_cast<int>(sizeof(BufferOwner)), 0,
                            Py_TPFLAGS_DEFAULT | Py_TPFLAGS_DISALLOW_INSTANTIATION, slots};
    PyObject* made = PyType_FromSpec(&spec);
    if (!made) throw PythonErrorSet{};
    PyObject* expected = nullptr;
    // If two threads race, both may build the type; only the first is published, and the loser
    // drops its copy and returns the winner's.
    if (!g_owner_type.compare_exchange_strong(expected, made)) {
        Py_DECREF(made);
        return reinterpret_cast<PyTypeObject*>(expected);
    }
    return reinterpret_cast<PyTypeObject*>(made);
}

Ref make_owner(Storage&& data) {
    PyTypeObject* type = owner_type();
    auto alloc = reinterpret_cast<allocfunc>(PyType_GetSlot(type, Py_tp_alloc));
    Ref obj = Ref::checked(alloc(type, 0));
    // tp_alloc gives raw memory, so the variant must be constructed in place before anything reads
    // it.
    new (&reinterpret_cast<BufferOwner*>(obj.get())->data) Storage(std::move(data));
    return obj;
}

Ref numpy_frombuffer(Storage&& data, const char* dtype, Py_ssize_t columns) {
    static PyObject* frombuffer = nullptr;  // numpy.frombuffer, looked up once
    if (!frombuffer) {
        Ref numpy = Ref::checked(PyImport_ImportModule("numpy"));
        // The reference is released on purpose and kept for the life of the process.
        frombuffer = Ref::checked(PyObject_GetAttrString(numpy.get(), "frombuffer")).release();
    }
    // The element count is read before the move empties data.
    const std::size_t count = std::visit([](auto& v) { return v.size(); }, data);
    Ref owner = make_owner(std::move(data));
    Ref args = Ref::checked(PyTuple_Pack(1, owner.get()));
    Ref kwargs = Ref::checked(Py_BuildValue("{s:s}", "dtype", dtype));
    Ref array = Ref::checked(PyObject_Call(frombuffer, args.get(), kwargs.get()));
    if (columns <= 0) return array;
    // For example, 12 values with 3 columns give a 4 by 3 array. A count not divisible by columns
    // makes reshape raise.
    const Py_ssize_t rows = static_cast<Py_ssize_t>(count) / columns;
    return Ref::checked(PyObject_CallMethod(array.get(), "reshape", "((nn))", rows, columns));
}

}  // namespace

Ref float_array(std::vector<double>&& data) { return numpy_frombuffer(std::move(data), "float64", 0); }

Ref float_array_2d(std::vector<double>&& data, std::size_t columns) {
    return numpy_frombuffer(std::move(data), "float64", static_cast<Py_ssize_t>(columns));
}

Ref u64_array_2d(std::vector<std::uint64_t>&& data, std::size_t columns) {
    return numpy_frombuffer(std::move(data), "uint64", static_cast<Py_ssize_t>(columns));
}

}  // namespace tavrix::py
