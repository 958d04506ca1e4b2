// The PNG writer's file: its chunks and their fields, the checksums, the zlib stream
// as zlib itself inflates it, the pixels and colours as the BMP of the same picture
// holds them, read back by the PNG reader too, no file larger than zlib's fastest
// level makes it, and what a stream that refuses writes does.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <random>

#include "format/big_endian.h"
#include "image/bmp_writer.h"
#include "image/png_reader.h"
#include "image/png_writer.h"
#include "samples/pictures.h"
#include "tests/support/png_files.h"
#include "tests/support/scratch_dir.h"

namespace {

// Round-trip tests: drawn() makes a colour table and pixels from a seed, written_by() has
// write_png put them in a temporary file and returns its bytes, and read_png decodes those bytes
// for comparison with the input. The first test also checks the chunks directly, so an error
// shared by writer and reader would still show there. The last test covers the calls that must
// return false.
constexpr PictureLimits ANY_SIZE{4096, 65535, 1 << 26};

Bytes written_by(const Bytes& table, const Bytes& pixels, int16_t width, int16_t height,
                 bool (*write)(std::FILE*, const uint8_t*, const uint8_t*, int16_t, int16_t) = write_png)
{
    std::FILE* stream = std::tmpfile();
    EXPECT_TRUE(write(stream, table.data(), pixels.data(), width, height));
    Bytes bytes(static_cast<size_t>(std::ftell(stream)));
    std::rewind(stream);
    EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), stream), bytes.size());
    std::fclose(stream);
    return bytes;
}

// A colour table of 256 different entries (blue, green, red, 0) and pixels of every index.
struct Drawn {
    Bytes table = Bytes(1024);
    Bytes pixels;
};

Drawn drawn(int width, int height, uint32_t seed)
{
    std::mt19937 random(seed);
    Drawn d;
    for (size_t i = 0; i < 256; ++i) {
        // Blue rises as red falls, so entries differ whatever the random green is: entry 1 is 1,
        // green, 254, 0.
        d.table[4 * i] = static_cast<uint8_t>(i);
        d.table[4 * i + 1] = static_cast<uint8_t>(random());
        d.table[4 * i + 2] = static_cast<uint8_t>(255 - i);
    }
    d.pixels.resize(static_cast<size_t>(width) * height);
    // The first 256 pixels run through the indices in order; a smaller picture gets only the
    // start, 8 x 8 just 0 to 63.
    for (size_t i = 0; i < d.pixels.size(); ++i) d.pixels[i] = static_cast<uint8_t>(i < 256 ? i : random());
    return d;
}

TEST(PngWriter, IndexedFileOfTheTableAndTheIndicesAndNothingElse)
{
    // A width above 255 puts the header's byte order to the test: 320 is 1 * 256 + 64, stored as
    // 0, 0, 1, 64.
    const Drawn d = drawn(320, 224, 1);
    const Bytes file = written_by(d.table, d.pixels, 320, 224);
    EXPECT_EQ(chunk_types(file), "IHDR PLTE IDAT IEND");
    const std::vector<PngChunk> chunks = *png_chunks(file);
    // 320 x 224, 8 bits, indexed, deflate, filter method 0, no interlace.
    EXPECT_EQ(chunks[0].data, (Bytes{0, 0, 1, 64, 0, 0, 0, 224, 8, 3, 0, 0, 0}));
    // Three bytes for each of 256 entries; stopping here on a mismatch keeps the loop inside the
    // chunk.
    ASSERT_EQ(chunks[1].data.size(), 768u);
    for (size_t i = 0; i < 256; ++i) {
        // PLTE holds red first and the table blue first, so the outer two bytes swap places.
        EXPECT_EQ(chunks[1].data[3 * i], d.table[4 * i + 2]) << i;
        EXPECT_EQ(chunks[1].data[3 * i + 1], d.table[4 * i + 1]) << i;
        EXPECT_EQ(chunks[1].data[3 * i + 2], d.table[4 * i]) << i;
    }

    DecodedPicture picture;
    ASSERT_EQ(read_png(file.data(), file.size(), ANY_SIZE, picture).problem, PngProblem::NONE);
    EXPECT_FALSE(picture.true_colour);
    EXPECT_EQ(picture.bits_per_pixel, 8);
    EXPECT_EQ(picture.table_entries, 256u);
    EXPECT_EQ(Bytes(picture.colour_table, picture.colour_table + 1024), d.table);
    EXPECT_EQ(picture.pixels, d.pixels);
}

TEST(PngWriter, EveryPictureSizeOfTheModesReadsBack)
{
    // A narrow picture of one entry and the tallest one, as mode 4 writes them.
    const std::pair<int16_t, int16_t> sizes[] = {{8, 8}, {48, 96}, {96, 224}, {640, 448}, {48, 32766}};
    for (const auto& [width, height] : sizes) {
        const Drawn d = drawn(width, height, static_cast<uint32_t>(width * height));
        const Bytes file = written_by(d.table, d.pixels, width, height);
        DecodedPicture picture;
        ASSERT_EQ(read_png(file.data(), file.size(), ANY_SIZE, picture).problem, PngProblem::NONE) << width;
        EXPECT_EQ(picture.width, width);
        EXPECT_EQ(picture.height, height);
        // Compared inside EXPECT_TRUE, so a mismatch reports the size instead of pixel bytes.
        EXPECT_TRUE(picture.pixels == d.pixels) << width << "x" << height;
    }
}

// A chunk as the file frames it: its length, type and data, and the CRC that follows.
struct FramedChunk {
    std::string type;
    Bytes data;
    uint32_t crc = 0;
};

// The chunks after the signature, taken apart by their lengths; fails the test when they
// do not end with the file.
std::vector<FramedChunk> framed_chunks(const Bytes& file)
{
    const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_TRUE(file.size() >= 8 && std::memcmp(file.data(), signature, 8) == 0);
    std::vector<FramedChunk> chunks;
    size_t at = 8;
    while (at + 12 <= file.size()) {
        const size_t length = be32_at(&file[at]);
        if (length > file.size() - at - 12) break;
        const auto data = file.begin() + static_cast<std::ptrdiff_t>(at + 8);
        chunks.push_back({std::string(file.begin() + static_cast<std::ptrdiff_t>(at) + 4, data),
                          Bytes(data, data + static_cast<std::ptrdiff_t>(length)), be32_at(&file[at + 8 + length])});
        at += 12 + length;
    }
    EXPECT_EQ(at, file.size());
    return chunks;
}

// What the IDAT data must inflate to: each row its filter byte 0 and its indices, top row
// first.
Bytes unfiltered_rows(const Bytes& pixels, size_t width)
{
    Bytes rows;
    for (size_t y = 0; y < pixels.size() / width; ++y) {
        rows.push_back(0);
        rows.insert(rows.end(), pixels.begin() + static_cast<std::ptrdiff_t>(y * width),
                    pixels.begin() + static_cast<std::ptrdiff_t>((y + 1) * width));
    }
    return rows;
}

TEST(PngWriter, FourChunksWithTheirChecksumsAndOneZlibStreamOfTheRowsOfTheBmp)
{
    const std::pair<int16_t, int16_t> sizes[] = {{8, 8}, {48, 96}, {320, 224}, {640, 448}, {48, 32766}};
    for (const auto& [width, height] : sizes) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        const Drawn d = drawn(width, height, static_cast<uint32_t>(width + height));
        const std::vector<FramedChunk> chunks = framed_chunks(written_by(d.table, d.pixels, width, height));
        ASSERT_EQ(chunks.size(), 4u);
        const char* const types[] = {"IHDR", "PLTE", "IDAT", "IEND"};
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(chunks[i].type, types[i]);
            Bytes typed(chunks[i].type.begin(), chunks[i].type.end());
            typed.insert(typed.end(), chunks[i].data.begin(), chunks[i].data.end());
            EXPECT_EQ(chunks[i].crc, png_crc(typed)) << types[i];
        }
        EXPECT_TRUE(chunks[3].data.empty());

        // zlib's own inflate, which checks the stream's Adler-32 too, gives the rows
        // exactly, and nothing follows the stream.
        const Bytes& stream = chunks[2].data;
        const Bytes rows = unfiltered_rows(d.pixels, static_cast<size_t>(width));
        Bytes inflated(rows.size() + 1);
        uLongf inflated_bytes = static_cast<uLongf>(inflated.size());
        uLong stream_bytes = static_cast<uLong>(stream.size());
        ASSERT_EQ(uncompress2(inflated.data(), &inflated_bytes, stream.data(), &stream_bytes), Z_OK);
        EXPECT_EQ(stream_bytes, stream.size());
        inflated.resize(inflated_bytes);
        EXPECT_TRUE(inflated == rows);

        // The BMP of the same picture: the same table (PLTE red, green, blue of its
        // blue, green, red, 0) and the same rows, which it stores bottom row first.
        const Bytes bmp = written_by(d.table, d.pixels, width, height, write_bmp);
        constexpr size_t BMP_TABLE_AT = 54, BMP_PIXELS_AT = 54 + 1024;
        ASSERT_EQ(bmp.size(), BMP_PIXELS_AT + d.pixels.size());
        for (size_t i = 0; i < 256; ++i)
            ASSERT_TRUE(chunks[1].data[3 * i] == bmp[BMP_TABLE_AT + 4 * i + 2] &&
                        chunks[1].data[3 * i + 1] == bmp[BMP_TABLE_AT + 4 * i + 1] &&
                        chunks[1].data[3 * i + 2] == bmp[BMP_TABLE_AT + 4 * i])
                << i;
        const size_t row_bytes = static_cast<size_t>(width);
        bool same_rows = true;
        for (size_t y = 0; y < static_cast<size_t>(height); ++y)
            same_rows = same_rows && std::memcmp(&inflated[y * (row_bytes + 1) + 1],
                                                 &bmp[BMP_PIXELS_AT + (height - 1 - y) * row_bytes], row_bytes) == 0;
        EXPECT_TRUE(same_rows);
    }
}

// The bytes of the rows as one zlib stream at zlib's level 1.
size_t zlib_fastest_bytes(const Bytes& rows)
{
    Bytes stream(compressBound(static_cast<uLong>(rows.size())));
    uLongf bytes = static_cast<uLongf>(stream.size());
    EXPECT_EQ(compress2(stream.data(), &bytes, rows.data(), static_cast<uLong>(rows.size()), 1), Z_OK);
    return bytes;
}

// The bytes of the IDAT data that the writer makes of the pixels.
size_t idat_bytes(const Bytes& table, const Bytes& pixels, int16_t width, int16_t height)
{
    const std::vector<FramedChunk> chunks = framed_chunks(written_by(table, pixels, width, height));
    EXPECT_EQ(chunks.size(), 4u);
    return chunks.size() == 4 ? chunks[2].data.size() : SIZE_MAX;
}

TEST(PngWriter, NoPixelDataLargerThanZlibsFastestLevelMakesIt)
{
    // The kinds of picture that the fastest levels of other compressors do worse on than
    // zlib's level 1 (which the writer once used): bars, a narrow picture, flat squares,
    // few runs, and noise.
    struct Case {
        Drawing drawing;
        int16_t width;
        int16_t height;
    };
    const Case cases[] = {{Drawing::STRIPES, 320, 224},      {Drawing::STRIPES, 48, 96},
                          {Drawing::CHECKERBOARD, 320, 224}, {Drawing::CHECKERBOARD, 48, 96},
                          {Drawing::GRADIENT, 96, 224},      {Drawing::RINGS, 640, 448}};
    const Drawn noise = drawn(320, 224, 3);
    for (const Case& c : cases) {
        for (int variant = 0; variant < 4; ++variant) {
            SCOPED_TRACE(std::to_string(static_cast<int>(c.drawing)) + " " + std::to_string(c.width) + "x" +
                         std::to_string(c.height) + " variant " + std::to_string(variant));
            const Picture picture = draw_picture(c.drawing, c.width, c.height, variant);
            EXPECT_LE(idat_bytes(noise.table, picture.pixels, c.width, c.height),
                      zlib_fastest_bytes(unfiltered_rows(picture.pixels, static_cast<size_t>(c.width))));
        }
    }
    EXPECT_LE(idat_bytes(noise.table, noise.pixels, 320, 224), zlib_fastest_bytes(unfiltered_rows(noise.pixels, 320)));
}

TEST(PngWriter, StreamThatRefusesWritesAndPicturesWithoutPixelsFail)
{
    std::FILE* stream = stream_refusing_writes();
    ASSERT_NE(stream, nullptr);
    const Drawn d = drawn(16, 4, 2);
    EXPECT_FALSE(write_png(stream, d.table.data(), d.pixels.data(), 16, 4));
    std::fclose(stream);

    std::FILE* empty = std::tmpfile();
    EXPECT_FALSE(write_png(empty, d.table.data(), d.pixels.data(), 0, 4));
    EXPECT_FALSE(write_png(empty, d.table.data(), d.pixels.data(), 16, 0));
    // Both rejected calls share this stream, so position 0 shows that neither left output behind.
    EXPECT_EQ(std::ftell(empty), 0);
    std::fclose(empty);
}

}  // namespace
