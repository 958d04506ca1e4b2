// Mode 0's allocation failures, which a run of the tool cannot provoke: each is
// reported once, and every stream and block is given back.
#include <gtest/gtest.h>

#include <cctype>

#include "app/conversion_state.h"
#include "modes/drivers.h"
#include "platform/host_path.h"
#include "platform/memory.h"
#include "samples/single_sets.h"
#include "tests/support/expected_text.h"
#include "tests/support/tool_run.h"

namespace {

TEST(ConvertSet, AllocationFailuresAreReportedAndCloseEveryStream)
{
    ScratchDir dir;
    write_single_set(dir.path, "SET", single_set(rainbow_palette(0), tile_scene(40, 28, 0)));
    forget_directory_listings();
    ConversionState& st = conversion_state;
    st.src_drive.clear();
    st.src_dir = dir.path + "/";
    st.dst_drive.clear();
    st.dst_dir = dir.path + "/";
    const std::string opened = "open " + st.src_dir + "SET.CL\nopen " + st.src_dir + "SET.A\nopen " + st.src_dir + "SET.CG\n";
    std::string bmp_upper = st.dst_dir + "SET.BMP";
    for (char& c : bmp_upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    struct AllocationCase {
        long failing;  // which allocation of the call fails
        std::string out;
    };
    const AllocationCase cases[] = {
        {1, opened + alloc_error_text()},                      // the row-order block
        {2, opened + alloc_error_text()},                      // the file-order block
        {3, opened + "-->" + bmp_upper + alloc_error_text()},  // the renderer's work buffer
    };
    for (const AllocationCase& c : cases) {
        std::string path = st.src_dir + "SET.CL";
        fail_allocation_after(c.failing);
        ::testing::internal::CaptureStdout();
        const int result = convert_set(path);
        const std::string out = ::testing::internal::GetCapturedStdout();
        fail_allocation_after(0);
        EXPECT_EQ(result, -1) << c.failing;
        EXPECT_EQ(out, c.out) << c.failing;
        EXPECT_EQ(st.fp1, nullptr);
        EXPECT_EQ(st.fp2, nullptr);
        EXPECT_EQ(st.fp3, nullptr);
        EXPECT_FALSE(file_exists(dir / "SET.BMP"));
    }
    // The fourth allocation is the renderer's index, which it can do without.
    std::string path = st.src_dir + "SET.A";
    fail_allocation_after(4);
    ::testing::internal::CaptureStdout();
    const int result = convert_set(path);
    const std::string out = ::testing::internal::GetCapturedStdout();
    fail_allocation_after(0);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(out, opened + "-->" + bmp_upper + "\n");
    EXPECT_EQ(st.fp3, nullptr);
    const std::optional<BmpFile> bmp = read_bmp(dir / "SET.BMP");
    ASSERT_TRUE(bmp);
    EXPECT_EQ(bmp->picture.pixels, tile_scene(40, 28, 0).pixels);
}

}  // namespace
