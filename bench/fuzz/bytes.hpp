// Reading fuzz input bytes as numbers, in one order on every compiler.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace tavrix::fuzz {

class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return pos_ >= size_; }
    std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    // A value in [-1, 1] from two bytes.
    double unit() {
        const unsigned hi = byte(), lo = byte();
        return static_cast<double>((hi << 8) | lo) / 32767.5 - 1.0;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// 10^k for k in [lo, hi], chosen by one byte.
inline double decade(Bytes& in, int lo, int hi) { return std::pow(10.0, lo + in.byte() % (hi - lo + 1)); }

}  // namespace tavrix::fuzz
