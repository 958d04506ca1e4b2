// Recognition of a game file's layout over the sample files, the hand-made fixtures
// and files of no mode: the right mode for every game file, by whichever member a set
// is named, and none for the others.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "dos/set_paths.h"
#include "tests/support/pack_trips.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/tool_runner.h"
#include "walk/recognise.h"

namespace {

using Files = std::map<std::string, Bytes>;

// The members a mode names from `name`, in memory, as the converter finds them.
GameSource source_of(int mode, const std::string& name, const Files& files)
{
    std::vector<std::string> members{name};
    SetPaths set;
    if (mode == 0)
        members = single_set_paths(name, "", "", set) ? std::vector{set.cl_path, set.a_path, set.cg_path}
                                                      : std::vector<std::string>{};
    if (mode == 1)
        members = multi_set_paths(name, "", "", set) ? std::vector{set.cl_path, set.a_path, set.cg_path}
                                                     : std::vector<std::string>{};
    GameSource source;
    for (size_t i = 0; i < members.size(); ++i) {
        const auto file = files.find(members[i]);
        if (file != files.end())
            source.members[i] = MemberSource{true, nullptr, file->second.size(), file->second.data(), nullptr};
    }
    return source;
}

// The modes recognised, and each mode's fit for the failure's text.
struct Found {
    std::vector<Mode> modes;
    std::string fits;  // each mode's layout check and score, e.g. "0:-0 1:-0 2:-0 3:L1000 4:-0"
};

Found recognised_with_fits(const std::string& name, const Files& files)
{
    LayoutFit fits[5];
    Found found;
    for (int mode = 0; mode < 5; ++mode) {
        fits[mode] = layout_fit(static_cast<Mode>(mode), source_of(mode, name, files));
        found.fits += std::to_string(mode) + ":" + (fits[mode].layout ? "L" : "-") +
                      std::to_string(fits[mode].palettes) + "/" + std::to_string(fits[mode].attributes) + "/" +
                      std::to_string(fits[mode].numbers) + "/" + std::to_string(fits[mode].coverage) + " ";
    }
    found.modes = recognise(fits).candidates;
    return found;
}

std::vector<Mode> recognised(const std::string& name, const Files& files)
{
    return recognised_with_fits(name, files).modes;
}

TEST(Recognise, EverySampleAndFixtureIsItsOwnMode)
{
    ScratchDir samples;
    ASSERT_EQ(make_samples_in(samples.path), 0);
    const std::pair<int, std::vector<std::string>> games[] = {
        {0, {"SCENE.CL", "SCENE.A", "SCENE.CG", "VISTA.CL"}},
        {1, {"STAGECL.DAT", "STAGECG.DAT", "TITLECL.DAT"}},
        {2, {"DUO.PAK", "ENDING.PAK"}},
        {3, {"SHOWS.SCR", "STRIPES.SCR"}},
        {4, {"GALLERY.IDX"}},
    };
    for (const auto& [mode, names] : games) {
        const Files files = files_in(samples / ("mode" + std::to_string(mode)));
        for (const std::string& name : names) {
            SCOPED_TRACE(name);
            ASSERT_TRUE(files.count(name));
            const Found found = recognised_with_fits(name, files);
            EXPECT_EQ(found.modes, std::vector{static_cast<Mode>(mode)}) << found.fits;
        }
    }
    const std::string fixtures = std::string(VORMEX2_TEST_DATA) + "/formats/";
    const std::tuple<int, std::string, std::string> cases[] = {
        {0, "mode0-set", "SMALL.CL"},
        {0, "mode0-strips", "WIDE.CG"},
        {1, "mode1-multi-set", "TWOCL.DAT"},
        {2, "mode2-one-palette", "ONEPAL.DAT"},
        {2, "mode2-two-palettes", "TWOPAL.DAT"},
        {3, "mode3-screens", "SCREENS.DAT"},
        {4, "mode4-indexed", "PICS.IDX"},
    };
    for (const auto& [mode, folder, name] : cases) {
        SCOPED_TRACE(folder);
        const Found found = recognised_with_fits(name, files_in(fixtures + folder));
        EXPECT_EQ(found.modes, std::vector{static_cast<Mode>(mode)}) << found.fits;
    }
}

// A file cut short of its layout, or with bytes behind it, is not taken for another.
TEST(Recognise, ACutScreenFileOrPackedFileFitsNoOtherMode)
{
    ScratchDir samples;
    ASSERT_EQ(make_samples_in(samples.path), 0);
    for (const std::string& name : {std::string("mode3/SHOWS.SCR"), std::string("mode2/ENDING.PAK")}) {
        Bytes bytes = files_in(samples / name.substr(0, 5)).at(name.substr(6));
        SCOPED_TRACE(name);
        for (const size_t keep : {bytes.size() - 1, bytes.size() / 2, size_t{600}}) {
            const Files files{{"GAME.DAT", Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(keep))}};
            const std::vector<Mode> found = recognised("GAME.DAT", files);
            for (const Mode mode : found) EXPECT_NE(mode, name[4] == '3' ? Mode::MODE_PACKED : Mode::MODE_SCREENS);
        }
    }
}

TEST(Recognise, FilesOfNoModeFitNone)
{
    std::mt19937 random(27);
    std::vector<std::pair<std::string, Bytes>> others;
    for (const size_t size :
         {size_t{100}, size_t{600}, size_t{22080}, size_t{70000}, size_t{300000}, size_t{1000000}}) {
        for (int seed = 0; seed < 8; ++seed) {
            Bytes bytes(size);
            for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
            others.emplace_back("random " + std::to_string(size), bytes);
        }
    }
    const std::string text = "Readme for the game.\r\nCopy every file to the hard disk.\r\n";
    Bytes long_text;
    while (long_text.size() < 80000) long_text.insert(long_text.end(), text.begin(), text.end());
    others.emplace_back("text", long_text);
    Bytes bmp(54 + 1024 + 320 * 224, 0x11);
    bmp[0] = 'B';
    bmp[1] = 'M';
    others.emplace_back("bmp", bmp);
    // Slices of an executable: mostly zeros and small numbers, as maps are.
    const std::optional<Bytes> tool = read_file(VORMEX2_BINARY);
    ASSERT_TRUE(tool.has_value());
    for (size_t at = 0; at + 70000 <= tool->size(); at += 2048)
        others.emplace_back("executable at " + std::to_string(at),
                            Bytes(tool->begin() + static_cast<std::ptrdiff_t>(at),
                                  tool->begin() + static_cast<std::ptrdiff_t>(at + 70000)));
    for (const auto& [what, bytes] : others) {
        SCOPED_TRACE(what);
        const Found found = recognised_with_fits("GAME.DAT", Files{{"GAME.DAT", bytes}});
        EXPECT_TRUE(found.modes.empty()) << found.fits;
    }
    // A screen file is fixed by its length alone: so is one of random bytes.
    Bytes record(73728);
    for (uint8_t& b : record) b = static_cast<uint8_t>(random());
    EXPECT_EQ(recognised("GAME.DAT", Files{{"GAME.DAT", record}}), std::vector{Mode::MODE_SCREENS});
    // Zero-filled files are named as candidates at most, never as one mode of several.
    for (const size_t size : {size_t{0}, size_t{512}, size_t{22080}, size_t{73728}}) {
        SCOPED_TRACE("zeros " + std::to_string(size));
        const std::vector<Mode> found = recognised("GAME.DAT", Files{{"GAME.DAT", Bytes(size, 0)}});
        EXPECT_LE(found.size(), 1u);
    }
}

// A set's members all there but one: not a set.
TEST(Recognise, ASetWithoutAMemberFitsNoSetMode)
{
    ScratchDir samples;
    ASSERT_EQ(make_samples_in(samples.path), 0);
    Files files = files_in(samples / "mode0");
    files.erase("SCENE.CG");
    EXPECT_TRUE(recognised("SCENE.CL", files).empty());
    Files multi = files_in(samples / "mode1");
    multi.erase("STAGEA.DAT");
    EXPECT_TRUE(recognised("STAGECL.DAT", multi).empty());
}

}  // namespace
