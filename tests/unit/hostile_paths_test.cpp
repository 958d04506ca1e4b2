// DOS path texts that are hostile to the host mapping: they must reach the file they
// name, or none, never another one.
#include <gtest/gtest.h>

#include "platform/dir_search.h"
#include "platform/host_path.h"
#include "platform/streams.h"
#include "tests/support/in_process.h"
#include "tests/support/scratch_dir.h"

namespace {

// Behind the root directory a name beginning with ':' reads as a drive: \:AB.SCR is
// AB.SCR on the drive "\:", and so is the output \:AB1.BMP named after it. The search
// never finds such a name, wherever it stands.
#if !defined(_WIN32)  // no Windows name holds ':', so no such file can be staged there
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
#endif

TEST(HostilePaths, LeadBytesPairOnlyWithTrailBytes)
{
    // Windows keeps the drive, and a lead byte that stands alone is no character of
    // code page 932, so no Windows name holds it: the path names nothing there.
    struct MapCase {
        const char* dos_path;
        const char* mapped;
        const char* mapped_on_windows;
        bool addressable_on_windows;
    };
    const MapCase cases[] = {
        // '/' can be no trail byte: the lead byte before it stands alone.
        {"OUT\x99/X.BMP", "OUT\x99/X.BMP", "OUT\x99/X.BMP", false},
        {"C:\x99/", "\x99/", "C:\x99/", false},
        // A trail byte '\' or a letter is part of a name; the '\' after it is a separator.
        {"\x95\\\\\x83\x41.CL", "\x95\\/\x83\x41.CL", "\x95\\/\x83\x41.CL", true},
        {"OUT/\x99", "OUT/\x99", "OUT/\x99", false},     // a lead byte at the very end pairs with nothing
        {"\x99\x99\\", "\x99\x99/", "\x99\x99/", true},  // the second 0x99 is a trail byte, the '\' a separator
    };
    for (const MapCase& c : cases) {
        std::string mapped;
        EXPECT_EQ(host_text_of(c.dos_path, mapped), !LAYERS_ON_WINDOWS || c.addressable_on_windows) << c.dos_path;
        EXPECT_EQ(mapped, LAYERS_ON_WINDOWS ? c.mapped_on_windows : c.mapped) << c.dos_path;
    }
}

}  // namespace
