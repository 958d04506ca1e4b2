// The BMP writer's bytes: header fields, bottom-up rows, and what a failed row does.
#include <gtest/gtest.h>

#include <cstdio>

#include "image/bmp_writer.h"
#include "tests/support/bmp_files.h"
#include "tests/support/scratch_dir.h"

namespace {

Bytes written_by(int16_t width, int16_t height, const Bytes& pixels)
{
    std::FILE* stream = std::tmpfile();
    write_bmp_header(stream, width, height);
    EXPECT_EQ(write_bmp_rows(pixels.data(), stream, width, height), 0);
    Bytes bytes(static_cast<size_t>(std::ftell(stream)));
    std::rewind(stream);
    EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), stream), bytes.size());
    std::fclose(stream);
    return bytes;
}

TEST(BmpWriter, HeaderFieldsOfA320x224Image)
{
    Bytes pixels(320 * 224);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i / 320);  // row number
    const Bytes b = written_by(320, 224, pixels);
    ASSERT_EQ(b.size(), 54u + 320 * 224);  // the caller writes the colour table between
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    const std::pair<size_t, uint32_t> fields[] = {
        {2, 72758}, {6, 0},  {10, 1078}, {14, 40}, {18, 320}, {22, 224},
        {30, 0},    {34, 0}, {38, 0},    {42, 0},  {46, 0},   {50, 0},
    };
    for (const auto& [offset, value] : fields) EXPECT_EQ(le32(b, offset), value) << "offset " << offset;
    EXPECT_EQ(le16(b, 26), 1);  // planes
    EXPECT_EQ(le16(b, 28), 8);  // bits per pixel
    // Bottom row first: the first stored row is image row 223, the last is row 0.
    EXPECT_EQ(b[54], 223);
    EXPECT_EQ(b[54 + 320 * 223], 0);
}

TEST(BmpWriter, HeightZeroWritesOnlyTheHeaders)
{
    const Bytes b = written_by(8, 0, Bytes(8));
    EXPECT_EQ(b.size(), 54u);
    EXPECT_EQ(le32(b, 2), 1078u);
}

TEST(BmpWriter, FailedRowStopsTheRows)
{
    std::FILE* stream = stream_refusing_writes();
    ASSERT_NE(stream, nullptr);
    const Bytes pixels(16 * 4, 7);
    const Bytes colours(1024, 0);
    EXPECT_EQ(write_bmp_rows(pixels.data(), stream, 16, 4), -1);
    EXPECT_FALSE(write_bmp(stream, colours.data(), pixels.data(), 16, 4));
    std::fclose(stream);
}

}  // namespace
