// Mode 4 end to end: indexed files through their two tables into BMP files numbered
// "_n", the one- and two-picture entries, the ends of the tables and the failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "samples/indexed_files.h"
#include "tests/support/bmp_files.h"
#include "tests/support/expected_text.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/tool_runner.h"

namespace {

std::string converted(const std::string& bmp_path)
{
    return "-->" + bmp_path + "\n";
}

Picture drawn(int width, int height, int variant)
{
    const Drawing drawings[] = {Drawing::GRADIENT, Drawing::CHECKERBOARD, Drawing::RINGS, Drawing::STRIPES};
    return draw_picture(drawings[variant % 4], width, height, variant);
}

// An entry of one picture: its rows are the entry's data, the size field its length.
IndexedEntry one_picture(const Picture& picture, int palette_variant)
{
    return {rainbow_palette(palette_variant), picture.pixels, static_cast<uint32_t>(picture.pixels.size())};
}

// An entry of a 96 x 208 picture followed by a 48-wide one.
IndexedEntry two_pictures(const Picture& first, const Picture& second, int palette_variant)
{
    Bytes data = first.pixels;
    append(data, second.pixels);
    return {rainbow_palette(palette_variant), data, static_cast<uint32_t>(data.size())};
}

// The picture in a BMP file, in the raw palette's colours, also as stb_image reads it.
void expect_picture(const std::string& path, const Picture& picture, const Bytes& raw_palette)
{
    const std::optional<BmpFile> bmp = read_bmp(path);
    ASSERT_TRUE(bmp) << path;
    EXPECT_EQ(bmp->width, picture.width) << path;
    EXPECT_EQ(bmp->height, picture.height) << path;
    EXPECT_EQ(bmp->file_size, 1078u + picture.pixels.size()) << path;
    EXPECT_EQ(bmp->picture.pixels, picture.pixels) << path;
    EXPECT_EQ(check_decoded(path, picture, raw_palette), "") << path;
}

// A picture made of the given bytes, rows of `width`.
Picture rows_of(const Bytes& bytes, size_t from, int width, int height)
{
    const size_t size = static_cast<size_t>(width) * height;
    Bytes pixels(size, 0);
    for (size_t i = 0; i < size && from + i < bytes.size(); ++i) pixels[i] = bytes[from + i];
    return {width, height, pixels};
}

TEST(Mode4, EntriesBecomeNumberedBmpFilesWithASecondNarrowPicture)
{
    ScratchDir dir;
    const Picture first = drawn(96, 208, 0), second = drawn(96, 208, 1), narrow = drawn(48, 96, 2),
                  last = drawn(96, 208, 3);
    // Size fields 19968, 24576 and 19968.
    const Bytes file = indexed_file({one_picture(first, 0), two_pictures(second, narrow, 1), one_picture(last, 2)});
    dir.put("SCENE.DAT", file);
    const RunResult run = run_vormex2_in(dir.path, {"-M4", "scene.dat"});
    EXPECT_EQ(run.out, "open SCENE.DAT\n" + converted("SCENE_1.BMP") + converted("SCENE_2.BMP") +
                           converted("SCENE_3.BMP") + converted("SCENE_4.BMP"));
    EXPECT_EQ(run.status, 0);
    expect_picture(dir / "SCENE_1.BMP", first, rainbow_palette(0));
    expect_picture(dir / "SCENE_2.BMP", second, rainbow_palette(1));
    expect_picture(dir / "SCENE_3.BMP", narrow, rainbow_palette(1));  // coloured by its entry's palette
    expect_picture(dir / "SCENE_4.BMP", last, rainbow_palette(2));
    EXPECT_EQ(dir_names(dir.path),
              (std::vector<std::string>{"SCENE.DAT", "SCENE_1.BMP", "SCENE_2.BMP", "SCENE_3.BMP", "SCENE_4.BMP"}));

    // The first 96 bytes at the entry's offset are the top row: the last row stored.
    const std::optional<Bytes> stored = read_file(dir / "SCENE_1.BMP");
    ASSERT_TRUE(stored);
    EXPECT_TRUE(std::equal(first.pixels.begin(), first.pixels.begin() + 96, stored->end() - 96));
}

TEST(Mode4, SizeFieldDividesTheEntryIntoItsPictures)
{
    ScratchDir dir;
    Bytes tall(21504), split(20064 + 40), short_entry(100);
    for (size_t i = 0; i < tall.size(); ++i) tall[i] = static_cast<uint8_t>(i * 7 / 96 + 1);
    for (size_t i = 0; i < split.size(); ++i) split[i] = static_cast<uint8_t>(i % 251 + 1);
    for (size_t i = 0; i < short_entry.size(); ++i) short_entry[i] = static_cast<uint8_t>(200 + i % 50);
    const std::vector<IndexedEntry> entries = {
        {rainbow_palette(0), tall, 21504},
        {rainbow_palette(1), split, 20064},  // the 40 bytes behind the size are never read
        // Shorter than a picture: its 208 rows read on into the bytes that follow it.
        {rainbow_palette(2), short_entry, 100},
    };
    const Bytes file = indexed_file(entries);
    dir.put("SIZES.DAT", file);
    const RunResult run = run_vormex2_in(dir.path, {"-M4", "SIZES.DAT"});
    EXPECT_EQ(run.out, "open SIZES.DAT\n" + converted("SIZES_1.BMP") + converted("SIZES_2.BMP") +
                           converted("SIZES_3.BMP") + converted("SIZES_4.BMP"));

    expect_picture(dir / "SIZES_1.BMP", rows_of(tall, 0, 96, 224), rainbow_palette(0));
    expect_picture(dir / "SIZES_2.BMP", rows_of(split, 0, 96, 208), rainbow_palette(1));
    // Bytes 19968 to 20063 of the entry, read again as two rows of 48.
    expect_picture(dir / "SIZES_3.BMP", rows_of(split, 19968, 48, 2), rainbow_palette(1));
    // The short entry is the last data in the file: 100 bytes, then zeros for the rest.
    const size_t short_at = file.size() - short_entry.size();
    expect_picture(dir / "SIZES_4.BMP", rows_of(file, short_at, 96, 208), rainbow_palette(2));
}

TEST(Mode4, LongBaseNamesKeepSixBytesBeforeTheNumber)
{
    ScratchDir dir;
    std::vector<IndexedEntry> entries;
    for (int e = 0; e < 5; ++e) entries.push_back(two_pictures(drawn(96, 208, e), drawn(48, 2, e + 1), e));
    dir.put("CHARA01.DAT", indexed_file(entries));
    const RunResult run = run_vormex2_in(dir.path, {"-M4", "CHARA01.DAT"});
    std::string expected = "open CHARA01.DAT\n";
    for (int n = 1; n <= 10; ++n) expected += converted("CHARA0_" + std::to_string(n) + ".BMP");
    EXPECT_EQ(run.out, expected);
    expect_picture(dir / "CHARA0_9.BMP", drawn(96, 208, 4), rainbow_palette(4));
    expect_picture(dir / "CHARA0_10.BMP", drawn(48, 2, 5), rainbow_palette(4));
}

TEST(Mode4, TablesEndQuietlyAtTheirFirstUnusableEntry)
{
    ScratchDir dir;
    const Picture picture = drawn(96, 208, 0);
    // Fewer than 504 bytes: the first palette entry is not all there.
    dir.put("A_EMPTY.DAT", {});
    dir.put("B_SHORT.DAT", Bytes(503, 0));
    // 512 stored little-endian (00 02 00 00) is no palette size.
    Bytes little = indexed_file({one_picture(picture, 0)});
    put_be32(little, INDEXED_PALETTE_TABLE_AT + 4, 0x00020000);
    dir.put("C_LITTLE.DAT", little);
    // Unclosed tables that run into the end of the file, the third entry cut short:
    // palettes and pixels at offset 0 are the file's own bytes, what lies past its end
    // is index 0.
    IndexedEntry from_start{{}, {}, 19968, 512, 0, 0};
    Bytes unclosed = indexed_file({from_start, from_start, from_start}, false);
    unclosed.resize(unclosed.size() - 1);
    dir.put("D_OPEN.DAT", unclosed);
    // A good entry, then a palette cut short by the end of the file: the file ends
    // without a message, the first picture kept.
    IndexedEntry cut_palette{Bytes(100, 0x11), {}, 19968, 512, {}, {}};
    dir.put("E_CUT.DAT", indexed_file({one_picture(picture, 0), cut_palette}));

    const RunResult run = run_vormex2_in(dir.path, {"-M4", "*.DAT"});
    // A file whose tables end before their first picture has none: a line says so.
    EXPECT_EQ(run.out, "open A_EMPTY.DAT\n" + no_picture_text("A_EMPTY.DAT") + "open B_SHORT.DAT\n" +
                           no_picture_text("B_SHORT.DAT") + "open C_LITTLE.DAT\n" + no_picture_text("C_LITTLE.DAT") +
                           "open D_OPEN.DAT\n" + converted("D_OPEN_1.BMP") + converted("D_OPEN_2.BMP") +
                           "open E_CUT.DAT\n" + converted("E_CUT_1.BMP"));
    EXPECT_EQ(run.status, 1);
    const Bytes own_palette(unclosed.begin(), unclosed.begin() + 512);
    expect_picture(dir / "D_OPEN_1.BMP", rows_of(unclosed, 0, 96, 208), own_palette);
    expect_picture(dir / "D_OPEN_2.BMP", rows_of(unclosed, 0, 96, 208), own_palette);
    expect_picture(dir / "E_CUT_1.BMP", picture, rainbow_palette(0));
    EXPECT_EQ(dir_names(dir.path),
              (std::vector<std::string>{"A_EMPTY.DAT", "B_SHORT.DAT", "C_LITTLE.DAT", "D_OPEN.DAT", "D_OPEN_1.BMP",
                                        "D_OPEN_2.BMP", "E_CUT.DAT", "E_CUT_1.BMP"}));
}

// The pictures of an indexed file read straight from its bytes, entry by entry, for
// files that the sample builder does not make: tables of more than 50 entries, whose
// image table runs on into the palette table (image entry n from 50 on is palette
// entry n - 50). The size fields used here are 512, 19968 (one 96 x 208 picture) and
// 24576 (a 48 x 96 one after it).
struct ExpectedBmp {
    std::string name;
    Picture picture;
    Bytes raw_palette;
};
std::vector<ExpectedBmp> pictures_read_from(const Bytes& file, const std::string& base)
{
    std::vector<ExpectedBmp> bmps;
    const auto field = [&](size_t at, uint32_t& value) {
        if (at + 4 > file.size()) return false;
        value = be32(file, at);
        return true;
    };
    for (size_t n = 0;; ++n) {
        uint32_t palette_at, palette_size, image_at, image_size;
        if (!field(INDEXED_PALETTE_TABLE_AT + 8 * n, palette_at) ||
            !field(INDEXED_PALETTE_TABLE_AT + 8 * n + 4, palette_size) || palette_size != 512 ||
            palette_at + size_t{512} > file.size())
            break;
        const Bytes palette(file.begin() + palette_at, file.begin() + palette_at + 512);
        if (!field(INDEXED_IMAGE_TABLE_AT + 8 * n, image_at) || !field(INDEXED_IMAGE_TABLE_AT + 8 * n + 4, image_size))
            break;
        EXPECT_TRUE(image_size == 512 || image_size == 19968 || image_size == 24576) << image_size;
        const auto next_name = [&] { return base + "_" + std::to_string(bmps.size() + 1) + ".BMP"; };
        bmps.push_back({next_name(), rows_of(file, image_at, 96, 208), palette});
        if (image_size == 24576)
            bmps.push_back({next_name(), rows_of(file, image_at + size_t{19968}, 48, 96), palette});
    }
    return bmps;
}

// An indexed file of `count` entries, its palette table closed after them when
// `closed`. Palettes and pixels lie behind the tables; image entries from 50 on are
// the palette table's own entries (a 96 x 208 picture read from a palette on).
Bytes long_tables(size_t count, bool closed)
{
    Bytes file(INDEXED_PALETTE_TABLE_AT + 8 * (count + 1), 0);
    std::fill(file.begin(), file.begin() + INDEXED_IMAGE_TABLE_AT, 0x55);
    for (size_t n = 0; n < count; ++n) {
        put_be32(file, INDEXED_PALETTE_TABLE_AT + 8 * n, static_cast<uint32_t>(file.size()));
        put_be32(file, INDEXED_PALETTE_TABLE_AT + 8 * n + 4, 512);
        append(file, rainbow_palette(static_cast<int>(n)));
        if (n >= 50) continue;
        const uint32_t size = n % 3 == 1 ? 24576 : 19968;
        put_be32(file, INDEXED_IMAGE_TABLE_AT + 8 * n, static_cast<uint32_t>(file.size()));
        put_be32(file, INDEXED_IMAGE_TABLE_AT + 8 * n + 4, size);
        for (size_t i = 0; i < size; ++i) file.push_back(static_cast<uint8_t>((i / 96 + 3 * n) % 251 + 1));
    }
    if (!closed) put_be32(file, INDEXED_PALETTE_TABLE_AT + 8 * count + 4, 512);  // and at offset 0
    return file;
}

// An indexed file with unclosed tables of more than 50 entries that end where the file
// ends, `length` bytes: palettes and pixels are the file's own bytes from offset 8n.
Bytes tables_to_the_end(size_t length)
{
    Bytes file(length, 0x55);
    for (size_t n = 0; INDEXED_PALETTE_TABLE_AT + 8 * n + 8 <= length; ++n) {
        if (n < 50) {
            put_be32(file, INDEXED_IMAGE_TABLE_AT + 8 * n, static_cast<uint32_t>(8 * n));
            put_be32(file, INDEXED_IMAGE_TABLE_AT + 8 * n + 4, 19968);
        }
        put_be32(file, INDEXED_PALETTE_TABLE_AT + 8 * n, static_cast<uint32_t>(8 * n % 384));
        put_be32(file, INDEXED_PALETTE_TABLE_AT + 8 * n + 4, 512);
    }
    return file;
}

TEST(Mode4, TablesOfMoreThanFiftyEntriesAreWalkedToTheirEnd)
{
    struct Case {
        std::string base;
        Bytes file;
        size_t pictures;
    };
    const Case cases[] = {
        {"CLOSED", long_tables(107, true), 107 + 17},                             // 17 entries of two pictures
        {"AT_100", long_tables(100, true), 100 + 17},                             // closed by the 101st palette entry
        {"OPEN", long_tables(60, false), 60 + 17 + 1},                            // entry 60 is read from offset 0
        {"CUT", tables_to_the_end(INDEXED_PALETTE_TABLE_AT + 8 * 100 + 3), 100},  // entry 100 cut short
        {"EVEN", tables_to_the_end(INDEXED_PALETTE_TABLE_AT + 8 * 100), 100},     // ends behind entry 99
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        ScratchDir dir;
        dir.put(c.base + ".DAT", c.file);
        const std::vector<ExpectedBmp> bmps = pictures_read_from(c.file, c.base);
        ASSERT_EQ(bmps.size(), c.pictures);
        const RunResult run = run_vormex2_in(dir.path, {"-M4", c.base + ".DAT"});
        std::string expected = "open " + c.base + ".DAT\n";
        std::vector<std::string> names{c.base + ".DAT"};
        for (const ExpectedBmp& bmp : bmps) {
            expected += converted(bmp.name);
            names.push_back(bmp.name);
        }
        EXPECT_EQ(run.out, expected);
        EXPECT_EQ(run.status, 0);
        std::sort(names.begin(), names.end());
        EXPECT_EQ(dir_names(dir.path), names);
        for (const ExpectedBmp& bmp : bmps) expect_picture(dir / bmp.name, bmp.picture, bmp.raw_palette);
    }
}

TEST(Mode4, PixelsPastTheEndAreIndexZeroAndTheNextEntryStillConverts)
{
    ScratchDir dir;
    const Picture picture = drawn(96, 208, 2);
    IndexedEntry beyond{rainbow_palette(0), {}, 24576, 512, 0xFFFFFF00u, {}};
    dir.put("GONE.DAT", indexed_file({beyond, one_picture(picture, 1)}));
    const RunResult run = run_vormex2_in(dir.path, {"-M4", "GONE.DAT"});
    EXPECT_EQ(run.out, "open GONE.DAT\n" + converted("GONE_1.BMP") + converted("GONE_2.BMP") + converted("GONE_3.BMP"));
    expect_picture(dir / "GONE_1.BMP", Picture{96, 208, Bytes(96 * 208, 0)}, rainbow_palette(0));
    expect_picture(dir / "GONE_2.BMP", Picture{48, 96, Bytes(48 * 96, 0)}, rainbow_palette(0));
    expect_picture(dir / "GONE_3.BMP", picture, rainbow_palette(1));
}

TEST(Mode4, OffsetsAtAndAbove2To31AreReached)
{
    ScratchDir dir;
    const Picture picture = drawn(96, 208, 1);
    const uint32_t palette_at = 0x80000010u, pixels_at = 0xC0000000u;
    IndexedEntry far{{}, {}, 19968, 512, pixels_at, palette_at};
    Bytes tables = indexed_file({far});
    // A sparse file: the tables at the start, the data gigabytes on.
    std::FILE* file = std::fopen((dir / "FAR.DAT").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(tables.data(), 1, tables.size(), file);
    ASSERT_EQ(fseeko(file, static_cast<off_t>(palette_at), SEEK_SET), 0);
    std::fwrite(rainbow_palette(3).data(), 1, 512, file);
    ASSERT_EQ(fseeko(file, static_cast<off_t>(pixels_at), SEEK_SET), 0);
    std::fwrite(picture.pixels.data(), 1, picture.pixels.size(), file);
    ASSERT_EQ(std::fclose(file), 0);

    const RunResult run = run_vormex2_in(dir.path, {"-M4", "FAR.DAT"});
    EXPECT_EQ(run.out, "open FAR.DAT\n" + converted("FAR_1.BMP"));
    expect_picture(dir / "FAR_1.BMP", picture, rainbow_palette(3));
}

TEST(Mode4, FailedEntriesEndTheirFileButNotTheBatch)
{
    ScratchDir dir;
    const Picture picture = drawn(96, 208, 0), narrow = drawn(48, 4, 1);
    // A size field whose second picture no 16-bit height holds: refused before "-->".
    IndexedEntry huge = one_picture(picture, 0);
    huge.image_size = 0x7FFFFFFFu;
    dir.put("A.DAT", indexed_file({one_picture(picture, 0), huge, one_picture(picture, 1)}));
    // The second picture's BMP cannot be created: the first one stays.
    dir.put("B.DAT", indexed_file({two_pictures(picture, narrow, 0), one_picture(picture, 1)}));
    dir.make_dir("B_2.BMP");
    const RunResult run = run_vormex2_in(dir.path, {"-M4", "?.DAT"});
    EXPECT_EQ(run.out, "open A.DAT\n" + converted("A_1.BMP") + unsupported_text() + "open B.DAT\n" +
                           converted("B_1.BMP") + "-->B_2.BMP" + open_error_text("B_2.BMP"));
    EXPECT_EQ(run.status, 1);
    expect_picture(dir / "A_1.BMP", picture, rainbow_palette(0));
    expect_picture(dir / "B_1.BMP", picture, rainbow_palette(0));
    EXPECT_EQ(dir_names(dir.path), (std::vector<std::string>{"A.DAT", "A_1.BMP", "B.DAT", "B_1.BMP", "B_2.BMP"}));

    // The first picture that cannot be created ends the file.
    dir.make_dir("taken/B_1.BMP");
    const RunResult first = run_vormex2_in(dir.path, {"-M4", "B.DAT", "taken/"});
    EXPECT_EQ(first.out, "open B.DAT\n-->TAKEN/B_1.BMP" + open_error_text("TAKEN/B_1.BMP"));
    EXPECT_EQ(first.status, 1);
}

TEST(Mode4, WriteFailureIsReportedAndTheEntryGoesOn)
{
    ScratchDir dir;
    dir.put("W.DAT", indexed_file({two_pictures(drawn(96, 208, 0), drawn(48, 96, 1), 0)}));
    RunOptions options;
    options.cwd = dir.path;
    options.file_size_limit = 4000;  // headers, colour table and some rows fit
    const RunResult run = run_vormex2({"-M4", "W.DAT"}, options);
    EXPECT_EQ(run.out, "open W.DAT\n-->W_1.BMP" + write_error_text() + "\n-->W_2.BMP" + write_error_text() + "\n");
    EXPECT_EQ(run.status, 1);
    // Neither cut picture is left, under its name or as a temporary file.
    EXPECT_EQ(dir_names(dir.path), std::vector<std::string>{"W.DAT"});
}

TEST(Mode4, CtrlCEndsTheFileAfterTheWholeEntry)
{
    ScratchDir dir;
    const Picture picture = drawn(96, 208, 0), narrow = drawn(48, 2, 1);
    dir.put("A.DAT", indexed_file({two_pictures(picture, narrow, 0), one_picture(picture, 1)}));
    dir.put("B.DAT", indexed_file({one_picture(picture, 2)}));
    const std::string a_stopped = "open A.DAT\n" + converted("A_1.BMP") + converted("A_2.BMP") + abort_text();
    const std::string b_whole = "open B.DAT\n" + converted("B_1.BMP");
    const std::pair<Bytes, std::string> cases[] = {
        {{3}, a_stopped + b_whole},          // the file's poll reads the key
        {{3, 3}, a_stopped + abort_text()},  // and the batch's poll a second one
    };
    for (const auto& [keys, out] : cases) {
        RunOptions options;
        options.cwd = dir.path;
        options.input = StandardInput::BYTES;
        options.input_bytes = keys;
        const RunResult run = run_vormex2({"-M4", "?.DAT"}, options);
        EXPECT_EQ(run.out, out) << keys.size();
        EXPECT_EQ(run.status, 1) << keys.size();  // an abort was read
        expect_picture(dir / "A_2.BMP", narrow, rainbow_palette(0));
        EXPECT_FALSE(file_exists(dir / "A_3.BMP"));
        remove_bmp_files(dir);
    }
}

}  // namespace
