#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "platform/memory.h"

// The row length of a linear bitmap `width` pixels wide in its picture: padded to a
// multiple of 4 bytes.
constexpr size_t padded_row_bytes(int16_t width)
{
    return (static_cast<size_t>(width) + 3) / 4 * 4;
}

// Reads `height` rows of `width` bytes from the stream's position (top row first, no
// bytes between rows) into a top-down pixel buffer whose rows are padded_row_bytes
// long, the padding 0xFF, followed by `width` spare bytes. The stream is left behind
// the last row read. Reads are not checked: what a short read does not deliver stays
// colour index 0. width and height are positive; the padded width must fit 16 bits. A
// null block when the buffer cannot be had (through `fault`, the tests' seam); nothing
// is read then.
Block read_linear_bitmap(AllocationFault& fault, std::FILE* stream, int16_t width, int16_t height);
