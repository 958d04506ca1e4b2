// Which files an input is: the same set reached by different names is one input, and
// two sets that share a member but not all three are two, on both hosts.
#include <gtest/gtest.h>

#include "samples/multi_sets.h"
#include "samples/screen_records.h"
#include "samples/single_sets.h"
#include "tests/support/bmp_files.h"
#include "tests/support/expected_text.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/tool_runner.h"

namespace {

TEST(InputIdentity, EveryMemberOfOneSetNamesTheSameInputWhateverTheCaseOfItsNames)
{
    // Lower-case members matched by one pattern: each match names the set anew, its
    // other members built with upper-case extensions, and each time it is the same
    // three files, so the same output is written three times.
    ScratchDir dir;
    const SingleSet set = single_set(rainbow_palette(1), tile_scene(40, 28, 1));
    dir.put("x.cl", set.palette);
    dir.put("x.a", set.map);
    dir.put("x.cg", set.patterns);
    const RunResult run = run_vormex2_in(dir.path, {"-M0", "x.*"});
    EXPECT_EQ(run.status, 0) << run.out;
    const std::string lines[] = {"open x.CL\nopen x.a\nopen x.CG\n-->X.BMP\n",
                                 "open x.CL\nopen x.A\nopen x.cg\n-->X.BMP\n",
                                 "open x.cl\nopen x.A\nopen x.CG\n-->X.BMP\n"};
    EXPECT_EQ(run.out, lines[0] + lines[1] + lines[2]);
    EXPECT_TRUE(file_exists(dir / "X.BMP"));
}

TEST(InputIdentity, SetsSharingOneMemberAreTwoInputs)
{
    if (TOOL_ON_WINDOWS) GTEST_SKIP() << "names that differ only in case are one name on Windows";
    // TCl.BIN, TA.BIN, TCG.BIN are one set; tCG.BIN names a second, whose palette
    // member tCL.BIN is found as TCl.BIN (letters without regard to case) but whose map
    // and pattern members are its own. Both name their pictures T1.BMP ...: the second
    // set must not take the first one's.
    ScratchDir dir;
    const MultiSet first = multi_set({{rainbow_palette(0), tile_scene(40, 28, 0)}});
    const MultiSet second = multi_set({{rainbow_palette(0), draw_picture(Drawing::RINGS, 320, 224, 2)}});
    dir.put("TCl.BIN", first.palettes);
    dir.put("TA.BIN", first.maps);
    dir.put("TCG.BIN", first.patterns);
    dir.put("tA.BIN", second.maps);
    dir.put("tCG.BIN", second.patterns);
    const RunResult run = run_vormex2_in(dir.path, {"-M1", "?CG.BIN"});
    EXPECT_EQ(run.out,
              "open TCL.BIN\nopen TA.BIN\nopen TCG.BIN\n-->T1.BMP\nopen tCL.BIN\nopen tA.BIN\nopen tCG.BIN\n-->T1.BMP" +
                  not_overwritten_text("T1.BMP"));
    EXPECT_EQ(run.status, 1);
    const std::optional<BmpFile> bmp = read_bmp(dir / "T1.BMP");
    ASSERT_TRUE(bmp);
    EXPECT_EQ(bmp->picture.pixels, tile_scene(40, 28, 0).pixels);
}

TEST(InputIdentity, AFileIsOpenedWhereTheSearchFoundIt)
{
    // The DOS rule upper-cases trail bytes too: d\x83\x61ta (dヂta) is the directory that
    // D\x83\x41TA (DアTA) names, which the host's own rule of letter case does not find.
    ScratchDir dir;
    dir.put("d\x83\x61ta/SHOWS.SCR", screen_record(rainbow_palette(2), draw_picture(Drawing::RINGS, 320, 224, 2)));
    const RunResult run = run_vormex2_in(dir.path, {"-M3", "D\x83\x41TA/*.SCR"});
    EXPECT_EQ(run.out, "open D\x83\x41TA/SHOWS.SCR\n-->SHOWS1.BMP\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(file_exists(dir / "SHOWS1.BMP"));
}

}  // namespace
