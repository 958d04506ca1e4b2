// The pack tool's encoders: the palette's inverse, tile maps in the order the renderer
// walks them, each mode's layout and the faults of pictures that a mode cannot hold.
#include <gtest/gtest.h>

#include "encode/game_file.h"
#include "encode/layouts.h"
#include "encode/raw_palette.h"
#include "encode/tile_map.h"
#include "image/palette.h"
#include "samples/pictures.h"
#include "tests/support/bmp_files.h"

namespace {

// raw_palette_of returns true when it had to round a component, so a palette that came from raw
// words must give false and the same 512 bytes. The outer loop makes 128 palettes of consecutive
// words, the last one ending at 32767.
TEST(RawPalette, EveryRawValueComesBackFromItsColourTable)
{
    // All 32768 values with bit 15 clear, 256 to a palette: converted, then inverted.
    for (unsigned first = 0; first < 32768; first += 256) {
        // The table is twice as long as the raw palette: four bytes per colour against two.
        uint8_t raw[512], table[1024];
        for (unsigned i = 0; i < 256; ++i) {
            // Raw words are stored high byte first, and the cast keeps only the low eight bits for
            // the second byte. Word 257 (first 256, i 1) becomes 1, 1.
            raw[2 * i] = static_cast<uint8_t>((first + i) >> 8);
            raw[2 * i + 1] = static_cast<uint8_t>(first + i);
        }
        // convert_palette works in place: it takes the raw words from the first 512 bytes and
        // leaves 1024 bytes of table over them. `raw` stays untouched for the comparison below.
        std::copy(raw, raw + 512, table);
        convert_palette(table);
        uint8_t back[512];
        ASSERT_FALSE(raw_palette_of(table, back)) << "from " << first;
        ASSERT_TRUE(std::equal(raw, raw + 512, back)) << "from " << first;
    }
}

// Component c stands for the value c * 255 / 31 rounded down, so 30 gives 246 and 31 gives 255.
// Hence 250 goes to 30 (4 away against 5) and 251 to 31 (5 away against 4). Only a value that
// equals one of the thirty-two counts as exact.
TEST(RawPalette, OtherValuesGoToTheNearestOfTheThirtyTwo)
{
    struct RoundingCase {
        uint8_t value, component;
        bool exact;
    };
    const RoundingCase cases[] = {
        // 4 lies midway between 0 and 8, 12 between 8 and 16, 135 between 131 and 139: the larger.
        {0, 0, true},     {3, 0, false},    {4, 1, false},    {8, 1, true},     {12, 2, false},
        {13, 2, false},   {130, 16, false}, {131, 16, true},  {132, 16, false}, {135, 17, false},
        {136, 17, false}, {250, 30, false}, {251, 31, false}, {255, 31, true},
    };
    for (const RoundingCase& c : cases) {
        // Starts as the opposite of the expected answer, so that a call which leaves the flag
        // unset fails.
        bool exact = !c.exact;
        // The braces widen the byte to int; a uint8_t would be printed as a character.
        EXPECT_EQ(component_of(c.value, exact), c.component) << int{c.value};
        EXPECT_EQ(exact, c.exact) << int{c.value};
    }
}

// The rounded component sits in the last entry, so a check that stops early or looks at the first
// entries only would miss it. The all-zero table comes first, as the case with nothing to round.
TEST(RawPalette, OneRoundedComponentAnywhereIsReported)
{
    uint8_t table[1024] = {}, raw[512];
    EXPECT_FALSE(raw_palette_of(table, raw));
    table[4 * 255 + 2] = 100;  // red of the last entry: 98 (12) and 106 (13) are the neighbours
    EXPECT_TRUE(raw_palette_of(table, raw));
    // Entry 255 is the word at bytes 510 and 511. Red fills its lowest five bits, so 12 appears in
    // the second byte and the first stays 0.
    EXPECT_EQ(raw[510], 0);
    EXPECT_EQ(raw[511], 12);  // 98 = 12 * 255 / 31 is nearer than 106
}

// A picture of cells, each cell filled with one index given per cell in row order.
Picture cells_picture(int columns, int rows, const std::vector<uint8_t>& fill)
{
    // One byte per pixel, rows without padding, 64 bytes per cell. `fill` must hold columns * rows
    // values, as it is indexed without a check. With 4 columns, pixel (17, 9) lies in column 2 of
    // row 1 and takes fill[6].
    Picture picture{columns * 8, rows * 8, Bytes(static_cast<size_t>(columns) * rows * 64)};
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            picture.pixels[static_cast<size_t>(y) * picture.width + x] = fill[(y / 8) * columns + x / 8];
    return picture;
}

TEST(TileMap, RepeatedCellsTakeTheNumberOfTheirFirstAndNewOnesTheNext)
{
    // Eight cells with four distinct values. The second 7 goes back to number 0, while 3 is the
    // third new value and takes 2. The patterns are therefore stored in order of first appearance:
    // 7, 9, 3, 5.
    const Picture picture = cells_picture(4, 2, {7, 9, 7, 3, 9, 9, 5, 3});
    const TileMap map = encode_tile_map(picture.pixels.data(), 4, 2);
    EXPECT_EQ(map.numbers, (std::vector<uint32_t>{0, 1, 0, 2, 1, 1, 3, 2}));
    ASSERT_EQ(map.patterns.size(), 4u * 64);
    for (size_t p = 0; p < 4; ++p) EXPECT_EQ(map.patterns[p * 64], (std::vector<uint8_t>{7, 9, 3, 5})[p]);
}

TEST(TileMap, CellsThatDifferInOneByteAreDistinct)
{
    // Both cells start out equal, so the single changed byte alone must separate them; a
    // comparison that stopped one byte short would give 0, 0.
    Picture picture = cells_picture(2, 1, {4, 4});
    picture.pixels[7 * 16 + 15] = 5;  // the last byte of the second cell
    const TileMap map = encode_tile_map(picture.pixels.data(), 2, 1);
    EXPECT_EQ(map.numbers, (std::vector<uint32_t>{0, 1}));
}

TEST(TileMap, NumbersStartWhereAskedAndRepeatsAreStoredAgainUpToACount)
{
    const Picture picture = cells_picture(4, 2, {7, 9, 7, 3, 9, 9, 5, 3});
    // From 2 (the walk then skips a pattern), four distinct cells stored as six: the
    // first two repeats in walk order become new numbers.
    const TileMap map = encode_tile_map(picture.pixels.data(), 4, 2, TileMapNumbering{2, 6});
    // Six patterns for four distinct cells leave room for two repeats. The second 7 becomes 4 and
    // the second 9 becomes 6; then the allowance is used up, and the third 9 goes back to 3, the
    // number of its first cell, not to the copy's 6.
    EXPECT_EQ(map.numbers, (std::vector<uint32_t>{2, 3, 4, 5, 6, 3, 7, 5}));
    ASSERT_EQ(map.patterns.size(), 6u * 64);
    // The stored patterns still begin at offset 0 although the numbers begin at 2: number n lies
    // at (n - 2) * 64.
    for (size_t p = 0; p < 6; ++p) EXPECT_EQ(map.patterns[p * 64], (std::vector<uint8_t>{7, 9, 7, 3, 9, 5})[p]);
    // A count the cells reach already changes nothing but the numbers.
    EXPECT_EQ(encode_tile_map(picture.pixels.data(), 4, 2, TileMapNumbering{0, 3}).numbers,
              (std::vector<uint32_t>{0, 1, 0, 2, 1, 1, 3, 2}));
}

// A map of up to 64 columns is stored row by row. A wider one has its first 64 columns stored for
// all rows, then the rest, also row by row. For cell (79, 55) of 80 x 56 the first strip takes 64
// * 56 = 3584 entries, and 55 rows of 16 plus 15 follow: 4479.
TEST(TileMap, WideMapsAreStoredInTwoStrips)
{
    struct OrderCase {
        int x, y, columns, rows;
        size_t index;
    };
    const OrderCase cases[] = {
        {5, 3, 40, 28, 125},    {63, 0, 64, 2, 63},    {0, 1, 64, 2, 64},     {64, 0, 65, 3, 192},
        {64, 2, 65, 3, 194},    {0, 1, 80, 56, 64},    {64, 0, 80, 56, 3584}, {79, 55, 80, 56, 4479},
        {63, 55, 80, 56, 3583}, {64, 1, 80, 32, 2064},
    };
    for (const OrderCase& c : cases)
        EXPECT_EQ(file_index_of_cell(c.x, c.y, c.columns, c.rows), c.index) << c.x << "," << c.y << " of " << c.columns;
    // Three different bytes in the first number show any swap of their order; the 5 shows that a
    // small number is filled up with zeros. An entry is the attribute byte and then 24 bits, high
    // byte first; without attributes the first byte is 0.
    const std::vector<uint32_t> numbers = {0x010203, 5};
    const uint8_t attributes[] = {0x40, 0xC0};
    EXPECT_EQ(map_in_file_order(2, 1, numbers.data(), attributes), (FileBytes{0x40, 1, 2, 3, 0xC0, 0, 0, 5}));
    EXPECT_EQ(map_in_file_order(2, 1, numbers.data()), (FileBytes{0, 1, 2, 3, 0, 0, 0, 5}));
}

// A picture part of a set: its palette all `tag`, its map of 1120 entries, `patterns`
// patterns of `tag`.
TileMapImage set_part(uint8_t tag, size_t patterns)
{
    // 4480 bytes are 1120 entries of four bytes, the map of 40 x 28 cells.
    return TileMapImage{FileBytes(512, tag), FileBytes(4480, tag), FileBytes(64 * patterns, tag)};
}

TEST(Layouts, MultiSetPartsStartOnTheirSectorsAndTheMapMemberHasATableLength)
{
    // 31, 32 and 33 patterns: areas of 32, 64 (an aligned count still skips a further
    // 32) and 64 patterns.
    const std::vector<TileMapImage> parts = {set_part(1, 31), set_part(2, 32), set_part(3, 33)};
    // Each part is filled with its own tag and the gaps with 0xEE, so a single byte tells what
    // lies at an offset.
    const SetMembers set = multi_set_layout(parts, 0xEE);
    // Palettes start at multiples of 2048, and the last is not filled up to the next one.
    EXPECT_EQ(set.palettes.size(), 2 * 2048u + 512);
    EXPECT_EQ(set.palettes[2048], 2);
    EXPECT_EQ(set.palettes[2047], 0xEE);
    EXPECT_EQ(set.maps.size(), 55296u);  // nine blocks of 6144
    EXPECT_EQ(set.maps[6144], 2);
    EXPECT_EQ(set.maps[4480], 0xEE);
    // In bytes the areas are 2048, 4096 and 4096. Part 1 uses 31 * 64 = 1984 of its area, so one
    // pattern of filler follows it; part 2 fills 2048 exactly and is followed by 2048 bytes of
    // filler.
    ASSERT_EQ(set.patterns.size(), 2048u + 4096 + 4096);
    EXPECT_EQ(set.patterns[31 * 64], 0xEE);
    EXPECT_EQ(set.patterns[2048], 2);
    EXPECT_EQ(set.patterns[2048 + 32 * 64], 0xEE);
    EXPECT_EQ(set.patterns[2048 + 4096], 3);

    // Ten pictures take the 73-block member; 36 x 18 cells the 10- and 67-block ones.
    EXPECT_EQ(multi_set_layout(std::vector<TileMapImage>(10, set_part(1, 1)), 0).maps.size(), 448512u);
    // 2592 bytes are 36 x 18 entries of four bytes. Maps of this length take blocks of 4096
    // instead of 6144, so ten pictures give 40960 bytes and an eleventh raises the member to 67
    // blocks.
    const TileMapImage small{FileBytes(512, 1), FileBytes(2592, 1), FileBytes(64, 1)};
    EXPECT_EQ(multi_set_layout(std::vector<TileMapImage>(10, small), 0).maps.size(), 40960u);
    EXPECT_EQ(multi_set_layout(std::vector<TileMapImage>(11, small), 0).maps.size(), 274432u);
    EXPECT_EQ(multi_set_capacity(4480), 73u);
    EXPECT_EQ(multi_set_capacity(2592), 67u);
    // One entry short of 4480: a length without a block size has capacity 0.
    EXPECT_EQ(multi_set_capacity(4476), 0u);
}

// Both tables hold pairs of offset and size, high byte first: pixels from 96, palettes from 496,
// which leaves room for 50 pixel entries. Here the data starts at 520, so the first pixels lie at
// 1032, the second palette at 21000 and its pixels at 21512.
TEST(Layouts, IndexedTablesPointAtEachEntrysPaletteAndPixels)
{
    const std::vector<IndexedLayoutEntry> entries = {{FileBytes(512, 1), FileBytes(19968, 2), 19968},
                                                     {FileBytes(512, 3), FileBytes(24576, 4), 24576}};
    const FileBytes file = indexed_layout(entries, 0x55);
    EXPECT_EQ(file[0], 0x55);
    EXPECT_EQ(file[95], 0x55);
    const uint32_t data = 496 + 3 * 8;  // two entries and the entry that ends the palette table
    EXPECT_EQ(be32(file, 496), data);
    EXPECT_EQ(be32(file, 500), 512u);
    EXPECT_EQ(be32(file, 96), data + 512);
    EXPECT_EQ(be32(file, 100), 19968u);
    EXPECT_EQ(be32(file, 504), data + 512 + 19968);
    EXPECT_EQ(be32(file, 104), data + 512 + 19968 + 512);
    EXPECT_EQ(be32(file, 108), 24576u);
    EXPECT_EQ(be32(file, 512), 0u);
    EXPECT_EQ(be32(file, 516), 0u);  // size 0, not 512: the table ends
    EXPECT_EQ(file.size(), data + 2 * 512 + 19968 + 24576);
    // Follows the stored offset to the second entry's pixels, which are all 4, so the table is
    // checked against the data and not only against the sums above.
    EXPECT_EQ(file[be32(file, 104)], 4);
}

// The lookup goes by the number of cells alone, so of two shapes with the same number only one can
// be held.
TEST(GameFile, TileMapSizesAreTheRowsThatTheLookupGivesBack)
{
    EXPECT_TRUE(tile_map_size_held(640, 448));
    EXPECT_TRUE(tile_map_size_held(240, 160));   // 30 x 20: the first row of 600 cells
    EXPECT_FALSE(tile_map_size_held(320, 120));  // 40 x 15: 600 cells, which the lookup gives as 30 x 20
    EXPECT_FALSE(tile_map_size_held(160, 200));  // 20 x 25: 500 cells, in no row
    EXPECT_FALSE(tile_map_size_held(324, 224));  // not whole cells
    EXPECT_FALSE(tile_map_size_held(0, 0));
}

// Colour 0 takes bytes 0 and 1, colour 2 bytes 4 and 5, high byte first. The other colours stay
// those of the rainbow palette.
Bytes palette_with(uint16_t colour0, uint16_t colour2)
{
    Bytes raw = rainbow_palette(0);
    raw[0] = static_cast<uint8_t>(colour0 >> 8);
    raw[1] = static_cast<uint8_t>(colour0);
    raw[4] = static_cast<uint8_t>(colour2 >> 8);
    raw[5] = static_cast<uint8_t>(colour2);
    return raw;
}

// Notes pictures of the given sizes and returns the fault of the next one.
PictureFault fault_after(Mode mode, const std::vector<std::pair<int, int>>& before, int width, int height,
                         const Bytes& raw = rainbow_palette(1), size_t* limit = nullptr)
{
    // Earlier pictures are noted without asking for their fault, so a case must list a sequence
    // that the mode would accept.
    GameFileShapes so_far;
    so_far.mode = mode;
    for (const auto& [w, h] : before) note_picture(so_far, w, h);
    // picture_fault needs a place for the limit even when the caller passes no pointer.
    size_t got_limit = 0;
    const PictureFault fault = picture_fault(so_far, width, height, raw.data(), got_limit);
    if (limit != nullptr) *limit = got_limit;
    return fault;
}

// In mode 2 a first picture fails only if colours 0 and 2 are both zero, a second as soon as
// colour 0 is zero. In mode 4 a picture 48 wide must come directly after one of 96 x 208, and its
// height must be even and not 0. Height 32 is refused because 96 * 208 + 48 * 32 = 21504 is also
// 96 * 224.
TEST(GameFile, EachModeRefusesThePicturesItCannotHold)
{
    const std::vector<std::pair<int, int>> none;
    const std::vector<std::pair<int, int>> tall_first = {{96, 208}};
    struct FaultCase {
        Mode mode;
        std::vector<std::pair<int, int>> before;
        int width, height;
        Bytes raw;
        PictureFault fault;
        const char* what;
    };
    const FaultCase cases[] = {
        {Mode::MODE_SET, none, 640, 448, rainbow_palette(1), PictureFault::NONE, "mode 0, the largest"},
        {Mode::MODE_SET, none, 64, 64, rainbow_palette(1), PictureFault::NONE, "mode 0, the smallest"},
        {Mode::MODE_SET, none, 320, 120, rainbow_palette(1), PictureFault::SIZE, "mode 0, 40 x 15"},
        {Mode::MODE_MULTISET, none, 288, 144, rainbow_palette(1), PictureFault::NONE, "mode 1, 36 x 18"},
        {Mode::MODE_MULTISET, none, 640, 448, rainbow_palette(1), PictureFault::SIZE, "mode 1, no map block"},
        {Mode::MODE_MULTISET,
         {{320, 224}},
         288,
         144,
         rainbow_palette(1),
         PictureFault::SIZE_DIFFERS,
         "mode 1, two sizes"},
        {Mode::MODE_PACKED, none, 320, 224, palette_with(0, 0x001F), PictureFault::NONE, "mode 2, colour 2 lit"},
        {Mode::MODE_PACKED, none, 320, 224, palette_with(0, 0), PictureFault::ENDS_PALETTES, "mode 2, 0 and 2 black"},
        {Mode::MODE_PACKED, none, 320, 224, palette_with(0x0400, 0), PictureFault::NONE, "mode 2, colour 0 lit"},
        {Mode::MODE_PACKED,
         {{320, 224}},
         320,
         224,
         palette_with(0, 0x7FFF),
         PictureFault::READS_AS_ONE,
         "mode 2, second black"},
        {Mode::MODE_PACKED, {{320, 224}}, 320, 224, palette_with(1, 0), PictureFault::NONE, "mode 2, second lit"},
        {Mode::MODE_PACKED,
         {{320, 224}, {320, 224}},
         320,
         224,
         palette_with(1, 1),
         PictureFault::TOO_MANY,
         "mode 2, three"},
        {Mode::MODE_PACKED, none, 288, 144, rainbow_palette(1), PictureFault::SIZE, "mode 2, 36 x 18"},
        {Mode::MODE_SCREENS, none, 320, 224, rainbow_palette(1), PictureFault::NONE, "mode 3"},
        {Mode::MODE_SCREENS, none, 320, 232, rainbow_palette(1), PictureFault::SIZE, "mode 3, a row more"},
        {Mode::MODE_INDEXED, none, 96, 224, rainbow_palette(1), PictureFault::NONE, "mode 4, 96 x 224"},
        {Mode::MODE_INDEXED, none, 96, 200, rainbow_palette(1), PictureFault::SIZE, "mode 4, 96 x 200"},
        {Mode::MODE_INDEXED, none, 48, 96, rainbow_palette(1), PictureFault::NARROW_ALONE, "mode 4, 48 wide first"},
        {Mode::MODE_INDEXED, {{96, 224}}, 48, 96, rainbow_palette(1), PictureFault::NARROW_ALONE, "behind 96 x 224"},
        {Mode::MODE_INDEXED, {{96, 208}, {48, 2}}, 48, 2, rainbow_palette(1), PictureFault::NARROW_ALONE, "a third"},
        {Mode::MODE_INDEXED, tall_first, 48, 2, rainbow_palette(1), PictureFault::NONE, "48 x 2"},
        {Mode::MODE_INDEXED, tall_first, 48, 32766, rainbow_palette(1), PictureFault::NONE, "48 x 32766"},
        {Mode::MODE_INDEXED, tall_first, 48, 32, rainbow_palette(1), PictureFault::SIZE, "48 x 32 reads as 96 x 224"},
        {Mode::MODE_INDEXED, tall_first, 48, 33, rainbow_palette(1), PictureFault::SIZE, "an odd height"},
        {Mode::MODE_INDEXED, tall_first, 48, 0, rainbow_palette(1), PictureFault::SIZE, "no height"},
    };
    // EXPECT lets the remaining cases run after a failure, and `what` tells apart cases that share
    // mode and size.
    for (const FaultCase& c : cases)
        EXPECT_EQ(fault_after(c.mode, c.before, c.width, c.height, c.raw), c.fault) << c.what;
}

// The limits agree with the layouts: 73 and 67 are the larger block counts of the map member, 50
// is the room in the pixel table. One picture fewer must still let the next one in; at the limit
// the next is refused and the limit reported.
TEST(GameFile, CountsStopAtWhatTheFileHolds)
{
    struct CountCase {
        Mode mode;
        int width, height;
        size_t most;
    };
    const CountCase cases[] = {
        {Mode::MODE_MULTISET, 320, 224, 73}, {Mode::MODE_MULTISET, 288, 144, 67}, {Mode::MODE_INDEXED, 96, 224, 50}};
    for (const CountCase& c : cases) {
        // Round brackets ask for c.most copies of one size; mode 1 would refuse a second size
        // before the count mattered.
        const std::vector<std::pair<int, int>> full(c.most, {c.width, c.height});
        const std::vector<std::pair<int, int>> one_less(c.most - 1, {c.width, c.height});
        size_t limit = 0;
        EXPECT_EQ(fault_after(c.mode, one_less, c.width, c.height), PictureFault::NONE);
        // The palette is written out only because the limit pointer comes after it in the
        // parameter list.
        EXPECT_EQ(fault_after(c.mode, full, c.width, c.height, rainbow_palette(1), &limit), PictureFault::TOO_MANY);
        EXPECT_EQ(limit, c.most);
    }
}

}  // namespace
