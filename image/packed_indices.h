#pragma once
#include <cstddef>
#include <cstdint>

// A row of indices packed 1, 2 or 4 bits a pixel, the leftmost pixel in the high bits
// of the row's first byte, as BMP and PNG files both store them, unpacked to one index a
// byte: width pixels from `row` into out[0, width).
inline void unpack_indices(const uint8_t* row, unsigned bits, size_t width, uint8_t* out)
{
    const unsigned mask = (1u << bits) - 1;
    for (size_t x = 0; x < width; ++x) {
        const size_t bit = x * bits;
        out[x] = static_cast<uint8_t>((row[bit / 8] >> (8 - bits - bit % 8)) & mask);
    }
}
