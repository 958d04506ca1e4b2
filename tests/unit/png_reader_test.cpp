// The PNG reader on files of every colour type and bit depth, interlaced and not
// (written by libspng from samples made here), on the transparency that refuses a
// true-colour picture and the one that an indexed picture ignores, and on files that
// are broken, cut, too large or of 16-bit samples.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "image/png_reader.h"
#include "run/png_refusal.h"
#include "tests/support/in_process.h"
#include "tests/support/png_files.h"

namespace {

// The three limits are the greatest width, height and pixel count, in that order; the limits test
// below shows it with 13, 7 and 91 = 13 * 7.
constexpr PictureLimits LIMITS{640, 32766, 48 * 32766};
// At 1 bit a row of 13 pixels takes 2 bytes and leaves 3 bits unused. None of the seven interlace
// passes is empty at this size: the first is 2 x 1, the last 13 x 3.
constexpr uint32_t WIDTH = 13, HEIGHT = 7;  // odd: rows end inside a byte, and every interlace pass is short

// One PNG format to try. bits_per_pixel is only the expected answer, channels times bit depth;
// described_png() does not read it.
struct Kind {
    uint8_t colour_type;
    uint8_t bit_depth;
    uint16_t bits_per_pixel;
};

// The sample of channel c of pixel (x, y), held to `bits`.
uint8_t sample(uint32_t x, uint32_t y, unsigned c, unsigned bits)
{
    // Example: x = 2, y = 1, c = 1 gives 6 + 5 + 71 = 82, which is 82 at 8 bits and 82 % 16 = 2 at
    // 4 bits. The step of 71 keeps the channels of a pixel apart at 8 bits, so a reader that swaps
    // them is noticed.
    return static_cast<uint8_t>((x * 3 + y * 5 + c * 71) % (1u << bits));
}

// The default covers grey (0) and indexed (3), which store one sample a pixel.
unsigned channels_of(uint8_t colour_type)
{
    switch (colour_type) {
        case 2: return 3;
        case 4: return 2;
        case 6: return 4;
        default: return 1;
    }
}

// A file of the kind whose samples are sample(); alpha, where there is one, 255.
PngDescription described_png(const Kind& kind, bool interlaced)
{
    // The bit depth stands before the colour type here, the other way round than in Kind.
    PngDescription png{WIDTH, HEIGHT, kind.bit_depth, kind.colour_type, interlaced, {}, std::nullopt, {}};
    const unsigned channels = channels_of(kind.colour_type);
    const bool alpha = kind.colour_type == 4 || kind.colour_type == 6;
    Bytes values;
    for (uint32_t y = 0; y < HEIGHT; ++y)
        for (uint32_t x = 0; x < WIDTH; ++x)
            for (unsigned c = 0; c < channels; ++c) {
                // An opaque alpha is needed because the reader refuses true colour with any other;
                // tests of transparency set single pixels afterwards.
                const uint8_t value = alpha && c == channels - 1 ? 255 : sample(x, y, c, kind.bit_depth);
                if (kind.bit_depth == 16) values.push_back(value);  // big-endian: the same value in both bytes
                values.push_back(value);
            }
    // The values were gathered one to a byte. Depths under 8 need several in a byte, with rows
    // packed separately; at 8 and 16 bits the values already are the sample bytes. They stay in
    // plain row order for interlaced files too.
    png.samples = kind.bit_depth < 8 ? packed_rows(values, WIDTH, HEIGHT, kind.bit_depth) : values;
    // The palette gets all 2^depth entries, so every value of sample() is a valid index. Its three
    // parts differ in their formulas to expose a wrong order: entry 200 is 200, 55 and 1400 % 256
    // = 120.
    if (kind.colour_type == 3)
        for (unsigned i = 0; i < (1u << kind.bit_depth); ++i)
            png.palette.insert(png.palette.end(),
                               {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 7)});
    return png;
}

PngRead read(const Bytes& file, DecodedPicture& picture, const PictureLimits& limits = LIMITS)
{
    return read_png(file.data(), file.size(), limits, picture);
}

TEST(PngReader, EveryColourTypeAndBitDepthInterlacedOrNot)
{
    // Each row is colour type, bit depth and expected bits per pixel. The 16-bit depths are left
    // to the next test, since the reader refuses them.
    const Kind kinds[] = {
        {3, 1, 1},  {3, 2, 2},  {3, 4, 4},  {3, 8, 8},  // indexed
        {0, 1, 1},  {0, 2, 2},  {0, 4, 4},  {0, 8, 8},  // grey
        {4, 8, 16}, {2, 8, 24}, {6, 8, 32},             // grey + alpha, RGB, RGBA
    };
    for (const Kind& kind : kinds)
        for (bool interlaced : {false, true}) {
            SCOPED_TRACE("colour type " + std::to_string(kind.colour_type) + ", " + std::to_string(kind.bit_depth) +
                         " bits" + (interlaced ? ", interlaced" : ""));
            const Bytes file = png_file(described_png(kind, interlaced));
            ASSERT_FALSE(file.empty());
            DecodedPicture picture;
            const PngRead result = read(file, picture);
            ASSERT_EQ(result.problem, PngProblem::NONE) << result.detail;
            EXPECT_EQ(result.interlaced, interlaced);
            EXPECT_EQ(picture.width, WIDTH);
            EXPECT_EQ(picture.height, HEIGHT);
            // This is the depth of the file, not of the decoded pixels: 1-bit grey reports 1
            // although each of its pixels is handed over as three bytes.
            EXPECT_EQ(picture.bits_per_pixel, kind.bits_per_pixel);
            // Grey counts as true colour; only indexed pictures do not.
            EXPECT_EQ(picture.true_colour, kind.colour_type != 3);
            // The expected pixels run from the top row down without padding between rows: 91 bytes
            // for an indexed picture, 273 for the others.
            Bytes expected;
            const unsigned top = (1u << kind.bit_depth) - 1;
            for (uint32_t y = 0; y < HEIGHT; ++y)
                for (uint32_t x = 0; x < WIDTH; ++x) {
                    if (kind.colour_type == 3) {
                        expected.push_back(sample(x, y, 0, kind.bit_depth));
                    } else if (kind.colour_type == 2 || kind.colour_type == 6) {
                        // Blue, green, red: the reverse of the file's order, with the alpha of
                        // RGBA dropped.
                        expected.insert(expected.end(), {sample(x, y, 2, 8), sample(x, y, 1, 8), sample(x, y, 0, 8)});
                    } else {  // grey levels scaled to 0-255
                        // The division is exact at each depth, as 1, 3, 15 and 255 all divide 255.
                        // A 2-bit sample of 2 becomes 2 * 255 / 3 = 170.
                        const uint8_t level = static_cast<uint8_t>(sample(x, y, 0, kind.bit_depth) * 255 / top);
                        expected.insert(expected.end(), {level, level, level});
                    }
                }
            EXPECT_TRUE(picture.pixels == expected);
            if (kind.colour_type == 3) {
                EXPECT_EQ(picture.table_entries, top + 1);
                for (unsigned i = 0; i <= top; ++i) {
                    // Table entries are blue, green, red and a zero byte. Entry 2 is 2, 253, 14 in
                    // the file and 14, 253, 2, 0 here.
                    const uint8_t entry[4] = {static_cast<uint8_t>(i * 7), static_cast<uint8_t>(255 - i),
                                              static_cast<uint8_t>(i), 0};
                    EXPECT_EQ(std::memcmp(picture.colour_table + 4 * i, entry, 4), 0) << "entry " << i;
                }
            } else {
                EXPECT_EQ(picture.table_entries, 0u);
            }
        }
}

TEST(PngReader, SixteenBitSamplesAreRefusedInEveryColourType)
{
    // Colour type 3 is absent because PNG has no indexed pictures of 16 bits; that combination is
    // tested below as a bad header.
    for (const Kind& kind : {Kind{0, 16, 16}, Kind{4, 16, 32}, Kind{2, 16, 48}, Kind{6, 16, 64}}) {
        DecodedPicture picture;
        const PngRead result = read(png_file(described_png(kind, false)), picture);
        EXPECT_EQ(result.problem, PngProblem::SIXTEEN_BIT) << int{kind.colour_type};
        EXPECT_EQ(result.bit_depth, 16);
        // The picture's depth is filled in even on a refusal, while its pixels stay empty.
        EXPECT_EQ(picture.bits_per_pixel, kind.bits_per_pixel);
        EXPECT_TRUE(picture.pixels.empty());
    }
}

// The description with the samples of pixel (x, y) set, each channel as given.
PngDescription with_pixel(PngDescription png, uint32_t x, uint32_t y, const Bytes& channels)
{
    // The offset holds only for 8-bit samples, with one byte given for every channel. Pixel (2, 4)
    // of an RGB picture starts at (4 * 13 + 2) * 3 = 162. The description is taken by value, so
    // the caller's own stays as it was.
    std::copy(channels.begin(), channels.end(),
              png.samples.begin() + static_cast<std::ptrdiff_t>((y * png.width + x) * channels.size()));
    return png;
}

TEST(PngReader, TrueColourMustBeOpaqueEverywhereAndTheFirstOtherPixelIsNamed)
{
    const PngDescription rgba = described_png({6, 8, 32}, false);
    const PngDescription grey_alpha = described_png({4, 8, 16}, true);
    // The untouched samples never hold 1, 2, 3, since neighbouring channels lie 71 apart modulo
    // 256; the pixel set here is the only one that matches the key.
    PngDescription rgb_keyed = with_pixel(described_png({2, 8, 24}, false), 2, 4, {1, 2, 3});
    rgb_keyed.trns = Bytes{0, 1, 0, 2, 0, 3};  // RGB 1, 2, 3 is transparent
    // Untouched grey samples reach at most 12 * 3 + 6 * 5 = 66, so level 200 occurs at this one
    // pixel.
    PngDescription grey_keyed = with_pixel(described_png({0, 8, 8}, false), 9, 0, {200});
    grey_keyed.trns = Bytes{0, 200};
    // The first case has two pixels that are not opaque, the one in row 6 being set first. Row 3
    // must be reported, so the order of the rows decides, and an alpha of 254 is already too
    // little.
    const struct {
        const char* what;
        PngDescription png;
        int64_t x, y;
    } cases[] = {
        {"RGBA, alpha 254", with_pixel(with_pixel(rgba, 1, 6, {0, 0, 0, 0}), 5, 3, {9, 9, 9, 254}), 5, 3},
        {"grey + alpha, interlaced", with_pixel(grey_alpha, 12, 6, {7, 128}), 12, 6},
        {"RGB with the tRNS colour", rgb_keyed, 2, 4},
        {"grey with the tRNS level", grey_keyed, 9, 0},
    };
    for (const auto& c : cases) {
        DecodedPicture picture;
        const PngRead result = read(png_file(c.png), picture);
        EXPECT_EQ(result.problem, PngProblem::NOT_OPAQUE) << c.what;
        EXPECT_EQ(result.x, c.x) << c.what;
        EXPECT_EQ(result.y, c.y) << c.what;
        EXPECT_TRUE(picture.pixels.empty()) << c.what;
    }

    // A tRNS colour that no pixel has leaves every pixel opaque.
    PngDescription unused_key = described_png({2, 8, 24}, false);
    // tRNS stores each channel in two bytes, high byte first, so this key is white. No sample
    // pixel has three equal channels.
    unused_key.trns = Bytes{0, 255, 0, 255, 0, 255};
    DecodedPicture picture;
    EXPECT_EQ(read(png_file(unused_key), picture).problem, PngProblem::NONE);
}

TEST(PngReader, IndexedPicturesKeepTheirIndicesWhateverTheirTableEntriesAlpha)
{
    // Editors mark the layer's transparent index so; the index is what the picture holds.
    PngDescription png = described_png({3, 4, 4}, true);
    // Four alphas for sixteen entries: PNG allows a short list and takes the remaining entries as
    // opaque. Index 0, fully transparent here, is used by pixel (0, 0).
    png.trns = Bytes{0, 128, 255, 0};
    const PngDescription opaque = described_png({3, 4, 4}, true);
    DecodedPicture with, without;
    ASSERT_EQ(read(png_file(png), with).problem, PngProblem::NONE);
    ASSERT_EQ(read(png_file(opaque), without).problem, PngProblem::NONE);
    EXPECT_EQ(with.pixels, without.pixels);
    // All 256 entries of 4 bytes are compared, the unused ones behind the sixteenth included, so
    // alpha must not leak into the fourth byte.
    EXPECT_EQ(std::memcmp(with.colour_table, without.colour_table, 1024), 0);
}

// A good file with its chunk of `type` changed by `change` (its checksum made anew).
Bytes changed(const Bytes& file, const std::string& type, void (*change)(Bytes&))
{
    // The file must be one that png_chunks() can split. Only the first chunk of the type is
    // changed; without such a chunk the file is put together again as it was. `change` is a plain
    // function pointer, so a lambda passed here cannot capture.
    std::vector<PngChunk> chunks = *png_chunks(file);
    for (PngChunk& chunk : chunks)
        if (chunk.type == type) {
            change(chunk.data);
            break;
        }
    return png_of_chunks(chunks);
}

Bytes without(const Bytes& file, const std::string& type)
{
    std::vector<PngChunk> chunks = *png_chunks(file);
    // Every chunk of the type goes, not just the first.
    std::erase_if(chunks, [&](const PngChunk& chunk) { return chunk.type == type; });
    return png_of_chunks(chunks);
}

// The file with one more chunk in front of its last one.
Bytes with_chunk(const Bytes& file, PngChunk chunk, size_t from_end = 1)
{
    std::vector<PngChunk> chunks = *png_chunks(file);
    // By default the new chunk lands directly before IEND. from_end must not exceed the number of
    // chunks.
    chunks.insert(chunks.end() - static_cast<std::ptrdiff_t>(from_end), std::move(chunk));
    return png_of_chunks(chunks);
}

// The file with one byte of the stored checksum of its chunk of `type` changed.
Bytes with_bad_checksum(const Bytes& file, const std::string& type)
{
    Bytes broken = file;
    // The walk starts behind the 8-byte signature. A chunk is a 4-byte length, a 4-byte type, the
    // data and a 4-byte checksum, hence 12 bytes besides its data.
    size_t at = 8;
    while (at + 12 <= broken.size()) {
        const uint32_t length =
            static_cast<uint32_t>(broken[at] << 24 | broken[at + 1] << 16 | broken[at + 2] << 8 | broken[at + 3]);
        if (std::string(broken.begin() + static_cast<std::ptrdiff_t>(at + 4),
                        broken.begin() + static_cast<std::ptrdiff_t>(at + 8)) == type) {
            // The first checksum byte lies behind the data: for IHDR at 8 with 13 bytes of data it
            // is byte 29, and the next chunk begins at 33. Flipping a bit guarantees a different
            // value.
            broken[at + 8 + length] ^= 0x40;
            break;
        }
        at += 12 + length;
    }
    return broken;
}

TEST(PngReader, BrokenFilesAreRefusedWithWhatIsWrong)
{
    const Bytes good = png_file(described_png({3, 8, 8}, false));
    const Bytes bmp = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // The IHDR edits go by its layout: width in bytes 0 to 3, height in 4 to 7, bit depth in 8,
    // colour type in 9, interlace method in 12. As changed() renews the checksum, the field itself
    // must be what gets refused.
    const struct {
        const char* what;
        Bytes file;
        PngProblem problem;
        const char* detail;  // words of the detail, or empty
    } cases[] = {
        {"nothing", {}, PngProblem::NOT_PNG, ""},
        {"a BMP", bmp, PngProblem::NOT_PNG, ""},
        {"the signature cut", Bytes(good.begin(), good.begin() + 7), PngProblem::NOT_PNG, ""},
        {"no IEND", without(good, "IEND"), PngProblem::TRUNCATED, ""},
        {"width 0", changed(good, "IHDR", [](Bytes& d) { std::fill(d.begin(), d.begin() + 4, 0); }),
         PngProblem::BAD_HEADER, "width"},
        {"3 bits", changed(good, "IHDR", [](Bytes& d) { d[8] = 3; }), PngProblem::BAD_HEADER, "bit depth"},
        {"colour type 5", changed(good, "IHDR", [](Bytes& d) { d[9] = 5; }), PngProblem::BAD_HEADER, "color type"},
        {"indexed of 16 bits", changed(good, "IHDR", [](Bytes& d) { d[8] = 16; }), PngProblem::BAD_HEADER, "bit depth"},
        {"interlace method 2", changed(good, "IHDR", [](Bytes& d) { d[12] = 2; }), PngProblem::BAD_HEADER, "interlace"},
        {"IHDR of 12 bytes", changed(good, "IHDR", [](Bytes& d) { d.pop_back(); }), PngProblem::BAD_HEADER, "IHDR"},
        {"IHDR's checksum", with_bad_checksum(good, "IHDR"), PngProblem::DAMAGED, "checksum"},
        {"IDAT's checksum", with_bad_checksum(good, "IDAT"), PngProblem::DAMAGED, "checksum"},
        {"no PLTE", without(good, "PLTE"), PngProblem::DAMAGED, "PLTE"},
        {"the pixel data's stream", changed(good, "IDAT", [](Bytes& d) { d[0] = 0x77; }), PngProblem::DAMAGED, ""},
        {"no IDAT", without(good, "IDAT"), PngProblem::DAMAGED, ""},
        {"an unknown critical chunk", with_chunk(good, {"ABCD", {1, 2, 3}}), PngProblem::DAMAGED, "critical"},
    };
    for (const auto& c : cases) {
        DecodedPicture picture;
        const PngRead result = read(c.file, picture);
        EXPECT_EQ(result.problem, c.problem) << c.what << ": " << result.detail;
        // An empty detail is found in any text, so those cases check the problem alone.
        EXPECT_NE(std::string(result.detail).find(c.detail), std::string::npos) << c.what << ": " << result.detail;
        EXPECT_TRUE(picture.pixels.empty() || c.problem == PngProblem::NONE) << c.what;
    }
}

TEST(PngReader, EveryCutOfAGoodFileIsCutShortAndAnAncillaryChunksBadChecksumIsPassedOver)
{
    const Bytes good = with_chunk(png_file(described_png({2, 8, 24}, true)), {"tEXt", {'a', 0, 'b'}});
    // Cuts start at 8 because a file without its whole signature is NOT_PNG instead. The last cut
    // lacks only the final byte of IEND's checksum.
    for (size_t cut = 8; cut < good.size(); ++cut) {
        DecodedPicture picture;
        const PngRead result = read(Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut)), picture);
        EXPECT_EQ(result.problem, PngProblem::TRUNCATED) << "cut at " << cut << ": " << result.detail;
    }
    DecodedPicture picture;
    // The lower-case first letter makes tEXt ancillary, so its damage is tolerated, unlike that of
    // IDAT above.
    EXPECT_EQ(read(with_bad_checksum(good, "tEXt"), picture).problem, PngProblem::NONE);
}

TEST(PngReader, PicturesOverTheLimitsAreRefusedBeforeTheirPixels)
{
    const Bytes file = png_file(described_png({3, 8, 8}, false));  // 13 x 7
    // The first case meets all three limits exactly; each of the others lowers one of them by 1.
    const struct {
        PictureLimits limits;
        PngProblem problem;
    } cases[] = {
        {{13, 7, 91}, PngProblem::NONE},
        {{12, 7, 91}, PngProblem::TOO_LARGE},
        {{13, 6, 91}, PngProblem::TOO_LARGE},
        {{13, 7, 90}, PngProblem::TOO_LARGE},
    };
    for (const auto& c : cases) {
        DecodedPicture picture;
        EXPECT_EQ(read(file, picture, c.limits).problem, c.problem);
        // The size is reported for refused pictures as well.
        EXPECT_EQ(picture.width, 13);
        EXPECT_EQ(picture.height, 7);
    }
    // A header that claims 2^31 - 1 rows is refused by its size, nothing allocated.
    const Bytes tall = changed(file, "IHDR", [](Bytes& d) {
        d[4] = 0x7F;
        d[5] = d[6] = d[7] = 0xFF;
    });
    DecodedPicture picture;
    EXPECT_EQ(read(tall, picture).problem, PngProblem::TOO_LARGE);
    EXPECT_EQ(picture.height, 0x7FFFFFFF);
}

// The refusal of the file at `path`, as the pack tool would print it.
int refuse_file(ConversionState& st, std::string& path)
{
    // The file is found through the run's source directory, while the refusal gets the bare path,
    // which is the name quoted in the expected texts. The signature is the one that run_driver()
    // takes.
    const Bytes file = *read_file(st.run.src_dir + path);
    DecodedPicture picture;
    const PngRead result = read_png(file.data(), file.size(), LIMITS, picture);
    refuse_png(st.run, path, result, picture);
    return 0;
}

TEST(PngRefusal, EachProblemHasItsTextWithWhatItNames)
{
    ScratchDir dir;
    const Bytes good = png_file(described_png({6, 8, 32}, false));
    dir.put("A.PNG", png_file(with_pixel(described_png({6, 8, 32}, false), 4, 2, {0, 0, 0, 0})));
    dir.put("B.PNG", with_bad_checksum(good, "IDAT"));
    dir.put("C.PNG", png_file(described_png({2, 16, 48}, false)));
    // IEND takes 12 bytes, so cutting 20 also reaches into the chunk before it.
    dir.put("D.PNG", Bytes(good.begin(), good.end() - 20));
    dir.put("E.PNG", good);
    const struct {
        const char* name;
        std::string text;  // in code page 932
    } cases[] = {
        {"A.PNG", std::string("\"A.PNG\" : ") + "\225s\223\247\226\276\202\305\202\310\202\242\211\346\221f\202\252" +
                      "\202\240\202\350\202\334\202\267\201ix=4, y=2\201A\215\266\217\343\202\2520, 0\201j\n"},
        {"B.PNG",
         "\"B.PNG\" : PNG\203t\203@\203C\203\213\202\252\211\363\202\352\202\304\202\242\202\334\202\267\201i"
         "invalid chunk checksum\201j\n"},
        {"C.PNG", "\"C.PNG\" : 16\203r\203b\203g\202\314PNG\202\311\202\315"},
        {"D.PNG",
         "\"D.PNG\" : \203t\203@\203C\203\213\202\252\223r\222\206\202\305\220\330\202\352\202\304\202\242"
         "\202\334\202\267\n"},
        {"E.PNG", ""},
    };
    for (const auto& c : cases) {
        ConversionState st;
        point_at(st, dir);
        std::string path = c.name, out;
        run_driver(st, refuse_file, path, out);
        // Only the beginning is compared, as the text for C.PNG is not given to its end.
        EXPECT_EQ(out.substr(0, c.text.size()), c.text) << c.name;
        // An empty expected text would match any output above; this line makes sure that the good
        // E.PNG prints nothing.
        EXPECT_EQ(out.empty(), c.text.empty()) << c.name;
    }
}

}  // namespace
