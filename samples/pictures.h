#pragma once
// Synthetic pictures and palettes for the demo and the tests: gradients,
// checkerboards and shapes drawn by code, so that every sample says what it holds.
#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// An 8-bit indexed picture, top row first.
struct Picture {
    int width = 0;
    int height = 0;
    Bytes pixels;  // width * height colour indices
    uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Raw palette colours: 5-bit components into the game's big-endian 15-bit value.
uint16_t rgb15(unsigned red, unsigned green, unsigned blue);

// A raw 512-byte palette: index i gets colours[i], the rest black.
Bytes raw_palette(const std::vector<uint16_t>& colours);

// A raw palette of 256 colours sweeping through hues; `variant` shifts the sweep so
// that different images get visibly different colours.
Bytes rainbow_palette(int variant);

enum class Drawing {
    GRADIENT,      // diagonal bands through all 256 indices
    CHECKERBOARD,  // 16-pixel squares of two colours, offset by variant
    RINGS,         // concentric circles around the centre
    STRIPES,       // vertical bars
};

// A picture of the given size; `variant` changes its colours or offsets.
Picture draw_picture(Drawing drawing, int width, int height, int variant);

// Appends bytes to a buffer.
void append(Bytes& to, const Bytes& from);

// Writes a file; throws on failure.
void write_file(const std::string& path, const Bytes& bytes);
