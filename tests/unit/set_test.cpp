// Mode 0 in-process: the allocation failures, which a run of the tool cannot provoke
// (each is reported once, and every stream and block is given back), and maps read
// into blocks that earlier work has left dirty.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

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

// The map blocks come from memory that earlier work may have left dirty, and a map up
// to 64 cells wide is rendered from the block it was read into. Entry 0 here holds
// 0xFF (placed before the walk) and number 0, cells 1 to N-1 number 1 to N-1: cell c
// gets the c-th pattern of the stream for c < N-1, and the last cell, for which no
// entry is left, stays index 0. The map member's trailing bytes 00 01 00 would read
// as a new number if anything took them for an entry.
TEST(ConvertSet, MapsFromReusedMemoryGiveTheirExactPicture)
{
    struct SizeCase {
        int columns, rows;  // up to 64 columns the map block is handed over as read; 80 are reordered
    };
    const SizeCase sizes[] = {{8, 8}, {40, 56}, {80, 32}};
    ConversionState& st = conversion_state;
    for (const SizeCase& size : sizes) {
        const int n = size.columns * size.rows;
        ScratchDir dir;
        SingleSet set;
        set.palette = rainbow_palette(0);
        set.map.assign(static_cast<size_t>(n) * 4, 0);
        for (int y = 0; y < size.rows; ++y)
            for (int x = 0; x < size.columns; ++x) {
                const int cell = y * size.columns + x;
                const Bytes entry = map_entry_bytes(cell == 0 ? 0xFF : 0x00, static_cast<uint32_t>(cell));
                std::memcpy(&set.map[file_index_of_cell(x, y, size.columns, size.rows) * 4], entry.data(), 4);
            }
        set.map.insert(set.map.end(), {0x00, 0x01, 0x00});  // 1 to 3 trailing bytes are never used
        for (int k = 0; k <= n; ++k) set.patterns.insert(set.patterns.end(), 64, static_cast<uint8_t>(k % 250 + 1));
        write_single_set(dir.path, "SET", set);
        forget_directory_listings();
        st.src_drive.clear();
        st.src_dir = dir.path + "/";
        st.dst_drive.clear();
        st.dst_dir = dir.path + "/";

        // Blocks of the map blocks' size, filled and given back, so that the driver's
        // are likely to be these.
        const size_t block_bytes = set.map.size() + 64;
        std::vector<void*> dirty;
        for (int k = 0; k < 4; ++k) {
            dirty.push_back(std::malloc(block_bytes));
            std::memset(dirty.back(), 0x5A, block_bytes);
        }
        for (void* block : dirty) std::free(block);

        std::string path = st.src_dir + "SET.CL";
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(convert_set(path), 0);
        ::testing::internal::GetCapturedStdout();
        const std::optional<BmpFile> bmp = read_bmp(dir / "SET.BMP");
        ASSERT_TRUE(bmp) << size.columns << "x" << size.rows;
        ASSERT_EQ(bmp->picture.width, size.columns * 8);
        ASSERT_EQ(bmp->picture.height, size.rows * 8);
        for (int cell = 0; cell < n; ++cell) {
            const uint8_t want = cell < n - 1 ? static_cast<uint8_t>(cell % 250 + 1) : 0;
            const int cx = cell % size.columns;
            const int cy = cell / size.columns;
            for (int r = 0; r < 8; ++r)
                for (int c = 0; c < 8; ++c)
                    ASSERT_EQ(bmp->picture.at(cx * 8 + c, cy * 8 + r), want)
                        << size.columns << "x" << size.rows << " cell " << cell;
        }
    }
}

}  // namespace
