// Pictures beside the game files: a wildcard match that is a picture file by its first
// bytes (a BMP as this tool writes it and editors save it, or a PNG) is passed over
// with a line, whatever its name, and the run goes on as if it were not there. A name
// without wildcards is converted as given.
#include <gtest/gtest.h>

#include "samples/screen_records.h"
#include "tests/support/bmp_files.h"
#include "tests/support/expected_text.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/tool_runner.h"

namespace {

Bytes one_screen(int seed)
{
    return screen_record(rainbow_palette(seed), draw_picture(Drawing::RINGS, 320, 224, seed));
}

const Bytes PNG_START = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};

TEST(PictureMatches, PicturesAmongTheMatchesAreNotConverted)
{
    ScratchDir dir;
    dir.put("OPENING.SCR", one_screen(0));
    ASSERT_EQ(run_vormex2_in(dir.path, {"-M3", "OPENING.SCR"}).status, 0);  // OPENIN1.BMP
    const Bytes picture = *read_file(dir / "OPENIN1.BMP");
    dir.put("EDITED.DAT", picture);  // a picture under another name
    dir.put("NOTE.PNG", PNG_START);
    // A screen file whose first palette entry reads "BM" is no picture: its bytes after
    // that are no BMP header.
    Bytes bm_screen = one_screen(1);
    bm_screen[0] = 'B';
    bm_screen[1] = 'M';
    dir.put("SCREEN.BMP", bm_screen);

    // In byte order: EDITED.DAT, NOTE.PNG, OPENIN1.BMP, OPENING.SCR, SCREEN.BMP.
    const RunResult run = run_vormex2_in(dir.path, {"-M3", "*.*"});
    EXPECT_EQ(run.out, picture_not_converted_text("EDITED.DAT") + picture_not_converted_text("NOTE.PNG") +
                           picture_not_converted_text("OPENIN1.BMP") + "open OPENING.SCR\n-->OPENIN1.BMP\n" +
                           "open SCREEN.BMP\n-->SCREEN1.BMP\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(read_file(dir / "EDITED.DAT"), picture);
    EXPECT_EQ(read_file(dir / "OPENIN1.BMP"), picture);

    // Matches that are all pictures: no game file was found.
    const RunResult only_pictures = run_vormex2_in(dir.path, {"-M3", "*.?NG"});
    EXPECT_EQ(only_pictures.out, picture_not_converted_text("NOTE.PNG") + not_found_text("*.?NG"));
    EXPECT_EQ(only_pictures.status, 1);

    // Named without wildcards, a file is what the user says it is.
    const RunResult as_given = run_vormex2_in(dir.path, {"-M3", "edited.dat", "out/"});
    EXPECT_EQ(as_given.out, destination_created_text("OUT/") + "open EDITED.DAT\n-->OUT/EDITED1.BMP\n");
    EXPECT_EQ(as_given.status, 0);
}

TEST(PictureMatches, ABmpFileIsAPictureToBothProgramsWheneverThePackToolReadsIt)
{
    // The shortest information header that the BMP reader takes, 16 bytes (OS/2 2, up
    // to the depth): a picture that the pack tool reads is a picture under a wildcard
    // too, passed over by both programs and never converted as game data.
    ScratchDir dir;
    const Bytes game = one_screen(2);
    dir.put("GAME.DAT", game);
    ASSERT_EQ(run_vormex2_in(dir.path, {"-M3", "GAME.DAT"}).status, 0);  // GAME1.BMP
    const Bytes ours = *read_file(dir / "GAME1.BMP");
    const Bytes short_header = bmp_of(16, 320, 224, 8, 0, Bytes(ours.begin() + 54, ours.begin() + 1078),
                                      Bytes(ours.begin() + 1078, ours.end()));
    dir.put("GAME1.BMP", short_header);
    dir.put("OS2.DAT", short_header);

    const RunResult packed = run_pack_in(dir.path, {"-M3", "*.DAT"});
    EXPECT_EQ(packed.out, "open GAME1.BMP\n" + unchanged_text("GAME.DAT") + picture_not_packed_text("OS2.DAT"));
    EXPECT_EQ(packed.status, 0);
    EXPECT_EQ(read_file(dir / "GAME.DAT"), game);

    const RunResult converted = run_vormex2_in(dir.path, {"-M3", "*.DAT"});
    EXPECT_EQ(converted.out, "open GAME.DAT\n-->GAME1.BMP\n" + picture_not_converted_text("OS2.DAT"));
    EXPECT_EQ(converted.status, 0);
    EXPECT_EQ(read_file(dir / "OS2.DAT"), short_header);
}

}  // namespace
