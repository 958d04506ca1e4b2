#include "image/palette.h"

#include <cstring>

namespace {

// Multiply first, then divide, truncating: 16 gives 131, not 132. Rounding or bit
// replication would change colours that users compare against the game. The 32
// results are worked out once, at compile time: a lookup costs less than the
// multiplication and division for each of the 768 components of a palette.
struct ScaleTable {
    uint8_t value[32];
    constexpr ScaleTable() : value()
    {
        for (unsigned c = 0; c < 32; ++c) value[c] = static_cast<uint8_t>(c * 255u / 31u);
    }
};
constexpr ScaleTable SCALE;

uint8_t scale_component(unsigned value)
{
    return SCALE.value[value & 31u];
}

}  // namespace

int convert_palette(uint8_t* palette)
{
    uint8_t raw[512];
    std::memcpy(raw, palette, sizeof raw);  // the table overwrites its own source
    for (int i = 0; i < 256; ++i) {
        const unsigned value = raw[2 * i] * 256u + raw[2 * i + 1];
        palette[4 * i + 0] = scale_component(value >> 10);
        palette[4 * i + 1] = scale_component(value >> 5);
        palette[4 * i + 2] = scale_component(value);
        palette[4 * i + 3] = 0;
    }
    return 0;
}
