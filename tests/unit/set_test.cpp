// Mode 0 in-process: the allocation failures, which a run of the tool cannot provoke
// (each is reported once, and every stream and block is given back), and maps read
// into blocks that earlier work has left dirty.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "dos/path.h"
#include "modes/drivers.h"
#include "samples/single_sets.h"
#include "tests/support/bmp_files.h"
#include "tests/support/expected_text.h"
#include "tests/support/in_process.h"

namespace {

TEST(ConvertSet, AllocationFailuresAreReportedAndCloseEveryStream)
{
    ScratchDir dir;
    write_single_set(dir.path, "SET", single_set(rainbow_palette(0), tile_scene(40, 28, 0)));
    const std::string src_dir = dir.path + "/";
    const std::string opened = "open " + src_dir + "SET.CL\nopen " + src_dir + "SET.A\nopen " + src_dir + "SET.CG\n";
    const std::string bmp_upper = upper_cased(dir / "SET.BMP");
    struct AllocationCase {
        BlockUse failing;
        std::string out;
    };
    const AllocationCase cases[] = {
        {BlockUse::MAP_ROW_ORDER, opened + alloc_error_text()},
        {BlockUse::MAP_FILE_ORDER, opened + alloc_error_text()},
        {BlockUse::RENDER_WORK, opened + "-->" + bmp_upper + alloc_error_text()},
    };
    for (const AllocationCase& c : cases) {
        ConversionState st;
        point_at(st, dir);
        fail_allocation(st, c.failing);
        std::string out;
        EXPECT_EQ(run_driver(st, convert_set, src_dir + "SET.CL", out), -1) << static_cast<int>(c.failing);
        EXPECT_EQ(out, c.out) << static_cast<int>(c.failing);
        EXPECT_TRUE(slots_closed(st));
        EXPECT_FALSE(file_exists(dir / "SET.BMP"));
    }
    // The renderer's index it can do without.
    ConversionState st;
    point_at(st, dir);
    fail_allocation(st, BlockUse::REPEAT_INDEX);
    std::string out;
    EXPECT_EQ(run_driver(st, convert_set, src_dir + "SET.A", out), 0);
    EXPECT_EQ(out, opened + "-->" + bmp_upper + "\n");
    EXPECT_TRUE(slots_closed(st));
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
        ConversionState st;
        point_at(st, dir);

        // Blocks of the map blocks' size, filled and given back, so that the driver's
        // are likely to be these.
        const size_t block_bytes = set.map.size() + 64;
        std::vector<void*> dirty;
        for (int k = 0; k < 4; ++k) {
            dirty.push_back(std::malloc(block_bytes));
            std::memset(dirty.back(), 0x5A, block_bytes);
        }
        for (void* block : dirty) std::free(block);

        std::string out;
        EXPECT_EQ(run_driver(st, convert_set, dir / "SET.CL", out), 0);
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
