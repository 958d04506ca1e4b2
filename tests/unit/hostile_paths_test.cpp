// DOS path texts that are hostile to the host mapping: they must reach the file they
// name, or none, never another one.
#include <gtest/gtest.h>

#include "platform/dir_search.h"
#include "platform/host_path.h"
#include "tests/support/tool_run.h"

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
    forget_directory_listings();
    EXPECT_EQ(find_matching_files(dir / "*.SCR"), std::vector<std::string>{"AB.SCR"});
    EXPECT_TRUE(find_matching_files(dir / "?AB.SCR").empty());  // only :AB.SCR matches
}

TEST(HostilePaths, DoubleByteCharacterEndingInSlashCannotBeAddressed)
{
    EXPECT_FALSE(host_can_address("OUT\x99/X.BMP"));
    EXPECT_FALSE(host_can_address("C:\x99/"));
    EXPECT_EQ(open_for_reading("\x99/../../etc/passwd"), nullptr);
    // A trail byte '\' or a letter is part of a name the host can hold; a lead byte at
    // the very end pairs with nothing.
    EXPECT_TRUE(host_can_address("\x95\\\\\x83\x41.CL"));
    EXPECT_TRUE(host_can_address("OUT/\x99"));
    EXPECT_TRUE(host_can_address("\x99\x99/"));  // the second 0x99 is a trail byte
}

}  // namespace
