// The PNG writer's file: its chunks and their fields, the pixels and colours read back
// by the PNG reader as the BMP holds them, and what a stream that refuses writes does.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "image/png_reader.h"
#include "image/png_writer.h"
#include "tests/support/png_files.h"
#include "tests/support/scratch_dir.h"

namespace {

// Round-trip tests: drawn() makes a colour table and pixels from a seed, written_by() has
// write_png put them in a temporary file and returns its bytes, and read_png decodes those bytes
// for comparison with the input. The first test also checks the chunks directly, so an error
// shared by writer and reader would still show there. The last test covers the calls that must
// return false.
constexpr PictureLimits ANY_SIZE{4096, 65535, 1 << 26};

// The length comes from where write_png leaves the stream, so it must be taken before the rewind.
// The rewind is also what permits reading after writing on the same stream.
Bytes written_by(const Bytes& table, const Bytes& pixels, int16_t width, int16_t height)
{
    std::FILE* stream = std::tmpfile();
    EXPECT_TRUE(write_png(stream, table.data(), pixels.data(), width, height));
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
