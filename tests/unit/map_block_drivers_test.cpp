// Modes 1 and 2 in-process: the results the drivers return, the allocation failures
// that only the test seam can cause, and the slots they leave closed on every path.
#include <gtest/gtest.h>

#include "app/conversion_state.h"
#include "modes/drivers.h"
#include "platform/host_path.h"
#include "platform/memory.h"
#include "samples/packed_files.h"
#include "tests/support/expected_text.h"
#include "tests/support/tool_run.h"

namespace {

std::string upper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

SetImage sample_image(int variant)
{
    Bytes palette = rainbow_palette(variant);
    palette[1] = 0x1F;  // colour 0 red: a palette that can stand second in a packed file
    return {palette, draw_picture(Drawing::RINGS, 320, 224, variant)};
}

// Runs a driver on dir/name with the scratch directory as source and destination.
int run_driver(int (*driver)(std::string&), const ScratchDir& dir, const std::string& name)
{
    conversion_state.src_drive.clear();
    conversion_state.src_dir = dir.path + "/";
    conversion_state.dst_drive.clear();
    conversion_state.dst_dir = dir.path + "/";
    forget_directory_listings();  // the scratch directory is newer than what was listed before
    std::string path = dir / name;
    return driver(path);
}

bool slots_closed()
{
    return conversion_state.fp1 == nullptr && conversion_state.fp2 == nullptr && conversion_state.fp3 == nullptr;
}

TEST(MapBlockDrivers, ResultsAtTheEndOfTheData)
{
    ScratchDir dir;
    write_multi_set(dir.path, "SET", ".DAT", multi_set({sample_image(0), sample_image(1)}));
    dir.put("ONE.PAK", packed_one_palette(sample_image(0)));
    dir.put("SHORT.PAK", Bytes(300, 0x11));
    struct ResultCase {
        int (*driver)(std::string&);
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
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(run_driver(c.driver, dir, c.name), c.result) << c.name;
        ::testing::internal::GetCapturedStdout();
        EXPECT_TRUE(slots_closed()) << c.name;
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
        int (*driver)(std::string&);
        std::string name;
        long failing_allocation;  // 1: row-order block, 2: file-order block, 3: the renderer's
        std::string out;
    };
    const FailureCase cases[] = {
        {convert_multi_set, "SETCL.DAT", 1, set_lines + alloc_error_text()},
        {convert_multi_set, "SETCL.DAT", 2, set_lines + alloc_error_text()},
        {convert_multi_set, "SETCL.DAT", 3, set_lines + "-->" + upper(dir / "SET1.BMP") + alloc_error_text()},
        // The second image's blocks: the first image stays written.
        {convert_multi_set, "SETCG.DAT", 5, set_lines + "-->" + upper(dir / "SET1.BMP") + "\n" + alloc_error_text()},
        {convert_packed, "TWO.PAK", 1, packed_line + alloc_error_text()},
        {convert_packed, "TWO.PAK", 2, packed_line + alloc_error_text()},
        {convert_packed, "TWO.PAK", 3, packed_line + "-->" + upper(dir / "TWO1.BMP") + alloc_error_text()},
        {convert_packed, "TWO.PAK", 5, packed_line + "-->" + upper(dir / "TWO1.BMP") + "\n" + alloc_error_text()},
    };
    for (const FailureCase& c : cases) {
        fail_allocation_after(c.failing_allocation);
        ::testing::internal::CaptureStdout();
        const int result = run_driver(c.driver, dir, c.name);
        const std::string out = ::testing::internal::GetCapturedStdout();
        fail_allocation_after(0);
        EXPECT_EQ(result, -1) << c.name << " " << c.failing_allocation;
        EXPECT_EQ(out, c.out) << c.name << " " << c.failing_allocation;
        EXPECT_TRUE(slots_closed());
        const std::string second = c.driver == convert_packed ? "TWO2.BMP" : "SET2.BMP";
        EXPECT_FALSE(file_exists(dir / second));
        std::remove((dir / "SET1.BMP").c_str());
        std::remove((dir / "TWO1.BMP").c_str());
    }
}

}  // namespace
