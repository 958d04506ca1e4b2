// DOS path texts that are hostile to the host mapping: they must reach the file they
// name, or none, never another one.
#include <gtest/gtest.h>

#include "platform/dir_search.h"
#include "platform/host_path.h"
#include "platform/streams.h"
#include "tests/support/scratch_dir.h"

namespace {

// Behind the root directory a name beginning with ':' reads as a drive: \:AB.SCR is
// AB.SCR on the drive "\:", and so is the output \:AB1.BMP named after it. The search
// never finds such a name, wherever it stands.
TEST(HostilePaths, NameBeginningWithAColonIsNeverFound)
{
    ScratchDir dir;
    dir.put(":AB.SCR", Bytes(1));
    dir.put("AB.SCR", Bytes(1));
    dir.put("A:B.SCR", Bytes(1));
    HostFiles files;
    EXPECT_EQ(find_matching_files(files, dir / "*.SCR"), std::vector<std::string>{"AB.SCR"});
    EXPECT_TRUE(find_matching_files(files, dir / "?AB.SCR").empty());  // only :AB.SCR matches
}

TEST(HostilePaths, DoubleByteCharacterEndingInSlashCannotBeAddressed)
{
    std::string mapped;
    EXPECT_FALSE(host_text_of("OUT\x99/X.BMP", mapped));
    EXPECT_FALSE(host_text_of("C:\x99/", mapped));
    HostFiles files;
    EXPECT_FALSE(open_for_reading(files, "\x99/../../etc/passwd"));
    // A trail byte '\' or a letter is part of a name the host can hold; a lead byte at
    // the very end pairs with nothing.
    EXPECT_TRUE(host_text_of("\x95\\\\\x83\x41.CL", mapped));
    EXPECT_EQ(mapped, "\x95\\/\x83\x41.CL");
    EXPECT_TRUE(host_text_of("OUT/\x99", mapped));
    EXPECT_TRUE(host_text_of("\x99\x99/", mapped));  // the second 0x99 is a trail byte
}

}  // namespace
