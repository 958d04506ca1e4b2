// The outputs a run wrote, each with its input: found again however many there are,
// through every growth of the table, and never one that was not written.
#include <gtest/gtest.h>

#include <string>

#include "run/written_outputs.h"

namespace {

InputKey input_named(const std::string& path)
{
    return InputKey{1, {}, path};
}

TEST(WrittenOutputs, EveryPathIsFoundWithItsInputThroughTheTablesGrowth)
{
    WrittenOutputs written;
    EXPECT_EQ(written_for(written, "out/A1.BMP"), nullptr);
    // 20,000 outputs of 2,000 inputs, ten each, as a batch writes them.
    for (int n = 0; n < 20000; ++n)
        note_written(written, "out/P" + std::to_string(n) + ".BMP", input_named("in/" + std::to_string(n / 10)));
    EXPECT_EQ(written.inputs.size(), 2000u);
    for (int n = 0; n < 20000; n += 7) {
        const InputKey* input = written_for(written, "out/P" + std::to_string(n) + ".BMP");
        ASSERT_NE(input, nullptr) << n;
        EXPECT_EQ(input->path, "in/" + std::to_string(n / 10)) << n;
    }
    EXPECT_EQ(written_for(written, "out/P20000.BMP"), nullptr);
    EXPECT_EQ(written_for(written, "out/P1.BM"), nullptr);  // a prefix of a noted path
    // Written again for another input: the later one is its input.
    note_written(written, "out/P5.BMP", input_named("in/later"));
    EXPECT_EQ(written_for(written, "out/P5.BMP")->path, "in/later");
    EXPECT_EQ(written_for(written, "out/P6.BMP")->path, "in/0");
}

}  // namespace
