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
                const unsigned distance = value > scaled(c) ? value - scaled(c) : scaled(c) - value;
                const unsigned best_distance = value > scaled(best) ? value - scaled(best) : scaled(best) - value;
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

bool raw_palette_of(const uint8_t* colour_table, uint8_t* raw_palette)
{
    bool rounded = false;
    for (int i = 0; i < 256; ++i) {
        const uint8_t* entry = colour_table + 4 * i;
        bool exact_blue, exact_green, exact_red;
        const unsigned blue = component_of(entry[0], exact_blue);
        const unsigned green = component_of(entry[1], exact_green);
        const unsigned red = component_of(entry[2], exact_red);
        rounded = rounded || !exact_blue || !exact_green || !exact_red;
        const unsigned value = blue << 10 | green << 5 | red;
        raw_palette[2 * i] = static_cast<uint8_t>(value >> 8);
        raw_palette[2 * i + 1] = static_cast<uint8_t>(value);
    }
    return rounded;
}
