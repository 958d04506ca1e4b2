#pragma once
#include <cstdint>

// The conversion modes: the value of the -Mn option, one per layout of the game's files.
enum class Mode : int16_t {
    MODE_SET = 0,       // three-member file set holding one tile-map image
    MODE_MULTISET = 1,  // three-member file set holding a sequence of images
    MODE_PACKED = 2,    // one packed file with one or two images
    MODE_SCREENS = 3,   // one file of full-screen records
    MODE_INDEXED = 4,   // one file of offset tables and linear bitmaps
    MODE_NONE = 255,    // no -M option, one without a readable number, or a number of no layout
};

// The mode that the option's number selects: 0 to 4 are the layouts; any other value
// (255 included) selects none.
constexpr Mode mode_of_number(int16_t number)
{
    return number >= 0 && number <= 4 ? static_cast<Mode>(number) : Mode::MODE_NONE;
}

// Whether a mode is one of the layouts.
constexpr bool is_conversion_mode(Mode mode)
{
    return mode != Mode::MODE_NONE;
}
