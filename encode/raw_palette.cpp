/*
 * Turns 8-bit colours back into 15-bit palette values through a table worked out at compile time.
 * A whole palette goes entry by entry through raw_colour_of, which looks up each component with
 * component_of; the exactness flags travel back up and end as one answer for the palette.
 */
#include "encode/raw_palette.h"

#include <array>

#include "format/colours.h"

namespace {

constexpr unsigned scaled(unsigned component)
{
    return scaled_component(component);
}

// For every byte value: the nearest component, and whether the value is exact.
struct ComponentTable {
    std::array<uint8_t, 256> component{};
    std::array<bool, 256> exact{};
    constexpr ComponentTable()
    {
        for (unsigned value = 0; value < 256; ++value) {
            unsigned best = 0;
            for (unsigned c = 1; c < COMPONENT_LEVELS; ++c) {
                // The smaller is taken from the larger since unsigned subtraction would wrap.
                const unsigned distance = value > scaled(c) ? value - scaled(c) : scaled(c) - value;
                const unsigned best_distance = value > scaled(best) ? value - scaled(best) : scaled(best) - value;
                // Value 4 lies 4 from both 0 and 8; c rises, so component 1 replaces 0.
                if (distance <= best_distance) best = c;  // "<=": a tie goes to the larger
            }
            component[value] = static_cast<uint8_t>(best);
            exact[value] = scaled(best) == value;
        }
    }
};
constexpr ComponentTable COMPONENTS;

}  // namespace

uint8_t component_of(uint8_t value, bool& exact)
{
    exact = COMPONENTS.exact[value];
    return COMPONENTS.component[value];
}

uint16_t raw_colour_of(const uint8_t* bgr, bool& exact)
{
    bool blue_exact, green_exact, red_exact;
    const unsigned blue = component_of(bgr[0], blue_exact);
    const unsigned green = component_of(bgr[1], green_exact);
    const unsigned red = component_of(bgr[2], red_exact);
    exact = blue_exact && green_exact && red_exact;
    // Blue 255, green 0, red 8 become 31, 0, 1, packed as 0x7C01.
    return static_cast<uint16_t>(blue << 10 | green << 5 | red);
}

bool raw_palette_of(const uint8_t* colour_table, uint8_t* raw_palette)
{
    bool rounded = false;
    for (size_t i = 0; i < 256; ++i) {
        bool exact = false;
        // The fourth byte of each colour table entry is not read.
        put_raw_colour(raw_palette, i, raw_colour_of(colour_table + 4 * i, exact));
        rounded = rounded || !exact;
    }
    return rounded;
}
