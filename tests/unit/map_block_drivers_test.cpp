// Modes 1 and 2 in-process: the results the drivers return, the allocation failures
// that only the test seam can cause, and the slots they leave closed on every path.
#include <gtest/gtest.h>

#include "dos/path.h"
#include "modes/drivers.h"
#include "samples/packed_files.h"
#include "tests/support/expected_text.h"
#include "tests/support/in_process.h"

namespace {

SetImage sample_image(int variant)
{
    Bytes palette = rainbow_palette(variant);
    palette[1] = 0x1F;  // colour 0 red: a palette that can stand second in a packed file
    return {palette, draw_picture(Drawing::RINGS, 320, 224, variant)};
}

TEST(MapBlockDrivers, ResultsAtTheEndOfTheData)
{
    ScratchDir dir;
    write_multi_set(dir.path, "SET", ".DAT", multi_set({sample_image(0), sample_image(1)}));
    dir.put("ONE.PAK", packed_one_palette(sample_image(0)));
    dir.put("SHORT.PAK", Bytes(300, 0x11));
    struct ResultCase {
        Driver driver;
        std::string name;
        int result;
    };
    const ResultCase cases[] = {
        {convert_multi_set, "SETCL.DAT", -1},  // the palette member running out is the ordinary end
        {convert_multi_set, "SETA.DAT", -1},   // not a member that names a set
        {convert_packed, "ONE.PAK", 0},        // the palette end test
        {convert_packed, "SHORT.PAK", -1},     // a palette that cannot be read
    };
    for (const ResultCase& c : cases) {
        ConversionState st;
        point_at(st, dir);
        std::string out;
        EXPECT_EQ(run_driver(st, c.driver, dir / c.name, out), c.result) << c.name;
        EXPECT_TRUE(slots_closed(st)) << c.name;
    }
}

TEST(MapBlockDrivers, AllocationFailuresEndTheFileWithTheirMessage)
{
    ScratchDir dir;
    write_multi_set(dir.path, "SET", ".DAT", multi_set({sample_image(0), sample_image(1)}));
    dir.put("TWO.PAK", packed_two_palettes(sample_image(0), sample_image(1)));
    const std::string set_lines =
        "open " + (dir / "SETCL.DAT") + "\nopen " + (dir / "SETA.DAT") + "\nopen " + (dir / "SETCG.DAT") + "\n";
    const std::string packed_line = "open " + (dir / "TWO.PAK") + "\n";
    struct FailureCase {
        Driver driver;
        std::string name;
        BlockUse failing;
        int occurrence;
        std::string out;
    };
    const std::string set1 = "-->" + upper_cased(dir / "SET1.BMP");
    const std::string two1 = "-->" + upper_cased(dir / "TWO1.BMP");
    const FailureCase cases[] = {
        {convert_multi_set, "SETCL.DAT", BlockUse::MAP_ROW_ORDER, 1, set_lines + alloc_error_text()},
        {convert_multi_set, "SETCL.DAT", BlockUse::MAP_FILE_ORDER, 1, set_lines + alloc_error_text()},
        {convert_multi_set, "SETCL.DAT", BlockUse::RENDER_WORK, 1, set_lines + set1 + alloc_error_text()},
        // The second image's blocks: the first image stays written.
        {convert_multi_set, "SETCG.DAT", BlockUse::MAP_ROW_ORDER, 2, set_lines + set1 + "\n" + alloc_error_text()},
        {convert_packed, "TWO.PAK", BlockUse::MAP_ROW_ORDER, 1, packed_line + alloc_error_text()},
        {convert_packed, "TWO.PAK", BlockUse::MAP_FILE_ORDER, 1, packed_line + alloc_error_text()},
        {convert_packed, "TWO.PAK", BlockUse::RENDER_WORK, 1, packed_line + two1 + alloc_error_text()},
        {convert_packed, "TWO.PAK", BlockUse::MAP_ROW_ORDER, 2, packed_line + two1 + "\n" + alloc_error_text()},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.name << " block " << static_cast<int>(c.failing) << " #" << c.occurrence);
        ConversionState st;
        point_at(st, dir);
        fail_allocation(st, c.failing, c.occurrence);
        std::string out;
        EXPECT_EQ(run_driver(st, c.driver, dir / c.name, out), -1);
        EXPECT_EQ(out, c.out);
        EXPECT_TRUE(slots_closed(st));
        const std::string second = c.driver == convert_packed ? "TWO2.BMP" : "SET2.BMP";
        EXPECT_FALSE(file_exists(dir / second));
        std::remove((dir / "SET1.BMP").c_str());
        std::remove((dir / "TWO1.BMP").c_str());
    }
}

}  // namespace
