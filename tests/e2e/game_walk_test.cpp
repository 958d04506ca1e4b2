// The walk of a game file against the converter: every picture the walk finds is the
// picture vormex2 writes, in vormex2's order, read from the walk's places by the
// readers of the existing pictures; the walk ends in a fault, or finds no picture,
// exactly where vormex2 reports an error. Over the sample files, the random ones of every mode, and both cut
// short at lengths of their own.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dos/set_paths.h"
#include "format/colours.h"
#include "image/palette.h"
#include "pack/existing_pictures.h"
#include "run/run_state.h"
#include "samples/pictures.h"
#include "tests/support/bmp_files.h"
#include "tests/support/game_files.h"
#include "tests/support/pack_trips.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/tool_runner.h"
#include "walk/game_walk.h"

namespace {

// The members of a game file in the walk's order, as vormex2 derives them from the
// name it is given.
std::vector<std::string> members_of(int mode, const std::string& name)
{
    SetPaths set;
    if (mode == 0 && single_set_paths(name, "", "", set)) return {set.cl_path, set.a_path, set.cg_path};
    if (mode == 1 && multi_set_paths(name, "", "", set)) return {set.cl_path, set.a_path, set.cg_path};
    return {name};
}

// The outputs that a run announced, in order.
std::vector<std::string> announced(const std::string& out)
{
    std::vector<std::string> paths;
    size_t at = 0;
    while ((at = out.find("-->", at)) != std::string::npos) {
        const size_t end = out.find('\n', at);
        paths.push_back(out.substr(at + 3, end - at - 3));
        at = end;
    }
    return paths;
}

// Converts the game file of `files` named `name` into PICS/ and holds each picture the
// walk of its members finds to the file vormex2 wrote for it.
void expect_walk_is_conversion(int mode, const std::string& name, const std::map<std::string, Bytes>& files)
{
    ScratchDir dir;
    for (const auto& [file, bytes] : files) dir.put(file, bytes);
    dir.make_dir("PICS");
    const RunResult run = run_vormex2_in(dir.path, {"-M" + std::to_string(mode), name, "PICS/"});

    // The members in memory, with a stream each for the readers of the pictures.
    GameSource source;
    const std::vector<std::string> members = members_of(mode, name);
    std::vector<std::unique_ptr<std::FILE, int (*)(std::FILE*)>> streams;
    for (size_t i = 0; i < members.size(); ++i) {
        const auto file = files.find(members[i]);
        if (file == files.end()) continue;
        streams.emplace_back(std::fopen((dir / members[i]).c_str(), "rb"), &std::fclose);
        ASSERT_NE(streams.back(), nullptr);
        source.members[i] = MemberSource{true, streams.back().get(), file->second.size(), file->second.data()};
    }
    const GameWalk walk = walk_game_file(static_cast<Mode>(mode), source);

    // vormex2 reports the walk's fault, or a file that holds no picture.
    EXPECT_EQ(walk.fault != WalkFault::NONE || walk.pictures.empty(), run.status != 0) << run.out;
    const std::vector<std::string> outputs = announced(run.out);
    ASSERT_EQ(walk.pictures.size(), outputs.size()) << run.out;
    RunState state;
    for (size_t i = 0; i < outputs.size(); ++i) {
        SCOPED_TRACE(outputs[i]);
        std::optional<ExistingPicture> walked = read_existing_picture(state, source, walk, i);
        ASSERT_TRUE(walked.has_value());
        uint8_t palette[COLOUR_TABLE_BYTES] = {};
        std::memcpy(palette, walked->raw_palette, RAW_PALETTE_BYTES);
        convert_palette(palette);
        const std::optional<BmpFile> bmp = read_bmp(dir / outputs[i]);
        ASSERT_TRUE(bmp.has_value());
        EXPECT_EQ(bmp->width, walk.pictures[i].width);
        EXPECT_EQ(bmp->height, walk.pictures[i].height);
        EXPECT_TRUE(bmp->picture.pixels == walked->indices);
        EXPECT_TRUE(std::memcmp(bmp->colour_table.data(), palette, COLOUR_TABLE_BYTES) == 0);
    }
}

// The files with every one cut to `keep` parts in `parts` of its length.
std::map<std::string, Bytes> cut(const std::map<std::string, Bytes>& files, size_t keep, size_t parts)
{
    std::map<std::string, Bytes> short_files;
    for (const auto& [name, bytes] : files) {
        const size_t length = bytes.size() * keep / parts;
        short_files[name] = Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
    }
    return short_files;
}

void expect_walk_is_conversion_whole_and_cut(int mode, const std::string& name,
                                             const std::map<std::string, Bytes>& files)
{
    expect_walk_is_conversion(mode, name, files);
    for (size_t keep : {1, 3, 5, 7}) {
        SCOPED_TRACE("cut to " + std::to_string(keep) + "/8");
        expect_walk_is_conversion(mode, name, cut(files, keep, 8));
    }
}

TEST(GameWalk, EveryPictureOfTheSamplesIsTheConvertersOwn)
{
    ScratchDir samples;
    ASSERT_EQ(make_samples_in(samples.path), 0);
    const std::pair<int, std::vector<std::string>> games[] = {
        {0, {"SCENE.CL", "VISTA.CL"}},  {1, {"STAGECL.DAT", "TITLECL.DAT"}},
        {2, {"DUO.PAK", "ENDING.PAK"}}, {3, {"SHOWS.SCR", "STRIPES.SCR"}},
        {4, {"GALLERY.IDX"}},
    };
    for (const auto& [mode, names] : games) {
        const std::string folder = samples / ("mode" + std::to_string(mode));
        const std::map<std::string, Bytes> files = files_in(folder);
        for (const std::string& name : names) {
            SCOPED_TRACE(name);
            ASSERT_TRUE(files.count(name));
            expect_walk_is_conversion_whole_and_cut(mode, name, files);
        }
    }
}

TEST(GameWalk, EveryPictureOfRandomFilesIsTheConvertersOwn)
{
    for (int mode = 0; mode <= 4; ++mode) {
        for (uint32_t seed = 1; seed <= 8; ++seed) {
            SCOPED_TRACE("mode " + std::to_string(mode) + ", seed " + std::to_string(seed));
            const GeneratedGameFile game = random_game_file(mode, seed);
            expect_walk_is_conversion_whole_and_cut(mode, game.name, game.files);
        }
    }
}

}  // namespace
