// Names and paths that are awkward on purpose: double-byte characters whose second
// byte is a separator or a letter, blanks, ".." segments, patterns that name a
// directory, and paths longer than any buffer the host has. Each gets the outcome the
// naming and search rules give it; nothing is ever written outside the destination
// the command line names.
#include <gtest/gtest.h>

#include <filesystem>

#include "samples/screen_records.h"
#include "tests/support/expected_text.h"
#include "tests/support/tool_run.h"

namespace {

Bytes one_screen()
{
    return screen_record(rainbow_palette(0), draw_picture(Drawing::RINGS, 320, 224, 0), false);
}

// Every file below the scratch directory, as paths relative to it, sorted.
std::vector<std::string> all_files(const ScratchDir& dir)
{
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path))
        if (!entry.is_directory()) files.push_back(std::filesystem::relative(entry.path(), dir.path).string());
    std::sort(files.begin(), files.end());
    return files;
}

// A double-byte character whose second byte is '/' is one character of a DOS name; no
// host name can hold it. Mapped to the host as it stands, OUT\x99/../../ would be the
// directory above the current one, where DOS sees the current one: such a path names
// nothing here. The destination creates nothing and the pattern finds nothing.
TEST(HostileNames, DoubleByteCharacterEndingInSlashNamesNothing)
{
    ScratchDir dir;
    dir.put("work/A.SCR", one_screen());
    dir.put("work/B.SCR", one_screen());
    dir.make_dir("work/OUT\x99");
    dir.make_dir("work/IN\x99");
    const std::string work = dir / "work";

    const RunResult run = run_vormex2_in(work, {"-M3", "*.SCR", "OUT\x99/../../"});
    EXPECT_EQ(run.out, "open A.SCR\n-->OUT\x99/../../A1.BMP" + open_error_text("OUT\x99/../../A1.BMP") +
                           "open B.SCR\n-->OUT\x99/../../B1.BMP" + open_error_text("OUT\x99/../../B1.BMP"));
    EXPECT_EQ(run.status, 0);

    const RunResult search = run_vormex2_in(work, {"-M3", "IN\x99/../*.SCR", "OUT/"});
    EXPECT_EQ(search.out, not_found_text("IN\x99/../*.SCR"));
    EXPECT_EQ(all_files(dir), (std::vector<std::string>{"work/A.SCR", "work/B.SCR"}));
}

}  // namespace
