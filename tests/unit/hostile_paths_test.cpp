// DOS path texts that are hostile to the host mapping: they must reach the file they
// name, or none, never another one.
#include <gtest/gtest.h>

#include "platform/host_path.h"

namespace {

struct HostCase {
    const char* dos_path;
    const char* host_path;
};

TEST(HostilePaths, OnlyALetterAndColonAreADrive)
{
    forget_directory_listings();
    const HostCase cases[] = {
        {"C:\\NOSUCH\\X.SCR", "/NOSUCH/X.SCR"},
        {"z:NOSUCH.SCR", "NOSUCH.SCR"},
        // The root directory and a name beginning with ':' stay that; taken as a drive
        // "\:" the path would name NOSUCH.SCR in the current directory.
        {"\\:NOSUCH.SCR", "/:NOSUCH.SCR"},
        {"/:NOSUCH.SCR", "/:NOSUCH.SCR"},
        {"1:NOSUCH.SCR", "1:NOSUCH.SCR"},
    };
    for (const HostCase& c : cases) EXPECT_EQ(host_path_for(c.dos_path), c.host_path) << c.dos_path;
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
