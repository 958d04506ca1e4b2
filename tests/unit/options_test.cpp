#include <gtest/gtest.h>

#include "command/options.h"

namespace {

// The number is read as "%d" reads it, kept to 16 bits; only 0 to 4 select a layout.
TEST(ParseOption, ReadsTheModeAsPercentDKeptToSixteenBits)
{
    const std::pair<const char*, int16_t> cases[] = {
        {"-M3", 3},
        {"-m3", 3},
        {"/M3", 3},
        {"-M3abc", 3},
        {"-M03", 3},
        {"-M 4", 4},
        {"-M+2", 2},
        {"-M-1", -1},
        {"-M7", 7},
        {"-M65539", 3},
        {"-M255", 255},
        {"-M", 255},
        {"-Mx", 255},
        {"-M-", 255},
        {"-M+x", 255},
        {"-M-65535", 1},
        // Twenty nines: the low 16 bits of the full value (0xFFFF), not a clamp.
        {"-M99999999999999999999", -1},
    };
    for (const auto& [argument, mode] : cases) {
        RunState st;
        st.mode = Mode::MODE_PACKED;
        EXPECT_EQ(parse_option(st, argument), 0);
        EXPECT_EQ(st.mode, mode_of_number(mode)) << argument;
    }
}

TEST(ParseOption, OtherOptionsChangeNothing)
{
    for (const char* argument : {"-", "/", "-D", "-Q3", "/X", "--M3"}) {
        RunState st;
        st.mode = Mode::MODE_SCREENS;
        EXPECT_EQ(parse_option(st, argument), 0);
        EXPECT_EQ(st.mode, Mode::MODE_SCREENS) << argument;
    }
}

}  // namespace
