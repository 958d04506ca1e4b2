#include "image/palette.h"

#include <array>
#include <bit>
#include <cstring>

#include "format/colours.h"

namespace {

// A colour table entry's four bytes (blue, green, red, 0) as one word in memory
// order, whatever the byte order of the machine.
constexpr uint32_t entry_word(uint8_t blue, uint8_t green, uint8_t red)
{
    return std::bit_cast<uint32_t>(std::array<uint8_t, 4>{blue, green, red, 0});
}

// The scaled components, worked out at compile time as parts of a whole entry: blue
// and green together by bits 14-5 of the value, red by bits 4-0. An entry is two
// lookups OR-ed.
struct ScaleTables {
    uint32_t blue_green[1024];
    uint32_t red[32];
    constexpr ScaleTables() : blue_green(), red()
    {
        for (unsigned bits = 0; bits < 1024; ++bits)
            blue_green[bits] = entry_word(scaled_component(bits >> 5), scaled_component(bits & 31u), 0);
        for (unsigned c = 0; c < 32; ++c) red[c] = entry_word(0, 0, scaled_component(c));
    }
};
constexpr ScaleTables SCALE;

}  // namespace

int convert_palette(uint8_t* palette)
{
    uint8_t raw[RAW_PALETTE_BYTES];
    std::memcpy(raw, palette, sizeof raw);  // the table overwrites its own source
    for (size_t i = 0; i < PALETTE_COLOURS; ++i) {
        const unsigned value = raw_colour(raw, i);
        const uint32_t entry = SCALE.blue_green[(value >> 5) & 1023u] | SCALE.red[value & 31u];
        std::memcpy(palette + 4 * i, &entry, sizeof entry);
    }
    return 0;
}
