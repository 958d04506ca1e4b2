// Files that the tool itself creates after a directory has been listed are found again
// without regard to case, whatever case they were created in, and a later write to
// another case of the name overwrites the file instead of creating a second one.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/host_path.h"
#include "tests/support/in_process.h"
#include "tests/support/scratch_dir.h"

TEST(CreatedNames, AreFoundAgainWithoutRegardToCase)
{
    struct Case {
        const char* created;  // as the tool creates it
        const char* looked_up;
    };
    const Case cases[] = {
        {"UPPER.BMP", "upper.bmp"},  // its own folded form, as every BMP path is
        {"UPPER.BMP", "Upper.Bmp"},
        {"mixed.Bmp", "MIXED.BMP"},
        {"mixed.Bmp", "Mixed.bmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.created) + " as " + c.looked_up);
        ScratchDir dir;
        dir.put("out/LISTED.BMP", Bytes{1});
        HostFiles files;
        // The directory is listed before the file is created, by the lookup of a
        // name that is not there as written.
        EXPECT_EQ(as_compared(host_path_for(files.directories, dir / "OUT/listed.bmp")),
                  as_compared(dir / "out/LISTED.BMP"));

        ASSERT_TRUE(write_output(files, dir / "OUT/" + c.created, "first"));
        EXPECT_EQ(as_compared(host_path_for(files.directories, dir / "OUT/" + c.looked_up)),
                  as_compared(dir / "out/" + c.created));

        ASSERT_TRUE(write_output(files, dir / "out/" + c.looked_up, "second"));
        EXPECT_EQ(dir_names(dir / "out"), (std::vector<std::string>{"LISTED.BMP", c.created}));
        EXPECT_EQ(read_file(dir / "out/" + c.created), (Bytes{'s', 'e', 'c', 'o', 'n', 'd'}));
    }
}

TEST(CreatedNames, ANameWrittenAgainInOneRunIsOverwrittenWhole)
{
    // Two inputs whose outputs share a name: the second open finds the file that the
    // first created since the listing was taken, and must empty it, not append to it
    // or fail; a directory in the way is still refused.
    ScratchDir dir;
    dir.put("out/LISTED.BMP", Bytes{1});
    dir.put("out/TAKEN.BMP/inside", Bytes{1});
    HostFiles files;
    for (const char* text : {"a longer first text", "second"})
        ASSERT_TRUE(write_output(files, dir / "OUT/SAME.BMP", text)) << text;
    EXPECT_EQ(read_file(dir / "out/SAME.BMP"), (Bytes{'s', 'e', 'c', 'o', 'n', 'd'}));
    EXPECT_FALSE(start_output(files, dir / "OUT/TAKEN.BMP"));
    EXPECT_EQ(dir_names(dir / "out"), (std::vector<std::string>{"LISTED.BMP", "SAME.BMP", "TAKEN.BMP"}));
}
