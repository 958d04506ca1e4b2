// The layouts pinned from outside: game files of every mode written byte by byte by
// tests/data/make_fixtures.py from the layouts themselves, not by the program's own
// writers, each converted by the tool and held to the BMP files that the script wrote
// for it, byte for byte, and to the lines the run prints.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "tests/support/scratch_dir.h"
#include "tests/support/tool_runner.h"

namespace {

const std::string DATA_DIR = VORMEX2_TEST_DATA "/formats";

// One case of cases.txt: a folder of game files, the command line, what it prints
// and writes.
struct FixtureCase {
    std::string name;
    std::string mode_word;
    std::string named;
    std::string out;                                        // every line, with its line feed
    std::vector<std::pair<std::string, std::string>> bmps;  // output, expected file
};

std::vector<FixtureCase> read_cases()
{
    std::vector<FixtureCase> cases;
    std::ifstream listing(DATA_DIR + "/cases.txt");
    std::string line;
    while (std::getline(listing, line)) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "case") {
            cases.emplace_back();
            words >> cases.back().name >> cases.back().mode_word >> cases.back().named;
        } else if (kind == "out" && !cases.empty()) {
            cases.back().out += line.substr(4) + "\n";
        } else if (kind == "bmp" && !cases.empty()) {
            std::string output, expected;
            words >> output >> expected;
            cases.back().bmps.emplace_back(output, expected);
        }
    }
    return cases;
}

std::vector<std::string> names_in(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(dir)) names.push_back(item.path().filename().string());
    return names;
}

void expect_conversion(const FixtureCase& fixture)
{
    ScratchDir dir;
    std::set<std::string> expected_names;
    for (const std::string& name : names_in(DATA_DIR + "/" + fixture.name)) {
        const std::optional<Bytes> bytes = read_file(DATA_DIR + "/" + fixture.name + "/" + name);
        ASSERT_TRUE(bytes) << name;
        dir.put(name, *bytes);
        expected_names.insert(name);
    }
    const RunResult run = run_vormex2_in(dir.path, {fixture.mode_word, fixture.named});
    EXPECT_EQ(run.out, fixture.out);
    EXPECT_EQ(run.status, 0);
    for (const auto& [output, expected] : fixture.bmps) {
        expected_names.insert(output);
        const std::optional<Bytes> written = read_file(dir / output);
        const std::optional<Bytes> wanted = read_file(DATA_DIR + "/expected/" + expected);
        ASSERT_TRUE(wanted) << expected;
        ASSERT_TRUE(written) << output << " was not written";
        ASSERT_EQ(written->size(), wanted->size()) << output;
        size_t first = 0;
        while (first < wanted->size() && (*written)[first] == (*wanted)[first]) ++first;
        EXPECT_EQ(first, wanted->size()) << output << " differs from " << expected << " first at byte " << first;
    }
    // Nothing else is written, and every input is left as it was.
    const std::vector<std::string> names = dir_names(dir.path);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), expected_names);
    for (const std::string& name : names_in(DATA_DIR + "/" + fixture.name))
        EXPECT_EQ(read_file(dir / name), read_file(DATA_DIR + "/" + fixture.name + "/" + name)) << name;
}

// Every case in one test, so that a case added to the listing runs without the test
// program being built again.
TEST(FormatFixtures, EveryCaseConvertsToTheExpectedBytes)
{
    const std::vector<FixtureCase> cases = read_cases();
    ASSERT_FALSE(cases.empty()) << DATA_DIR;
    for (const FixtureCase& fixture : cases) {
        SCOPED_TRACE(fixture.name);
        expect_conversion(fixture);
    }
}

TEST(FormatFixtures, EveryModeHasACase)
{
    std::set<std::string> modes;
    for (const FixtureCase& fixture : read_cases()) {
        modes.insert(fixture.mode_word);
        EXPECT_FALSE(fixture.bmps.empty()) << fixture.name;
    }
    EXPECT_EQ(modes, (std::set<std::string>{"-M0", "-M1", "-M2", "-M3", "-M4"}));
}

// The committed files are those that the script writes: neither was changed without
// the other.
TEST(FormatFixtures, AreWhatTheirScriptWrites)
{
    ScratchDir dir;
    const std::string command =
        std::string("'") + PIL_PYTHON + "' '" + VORMEX2_TEST_DATA + "/make_fixtures.py' '" + dir.path + "/formats'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<std::string> written, committed;
    for (const auto& item : std::filesystem::recursive_directory_iterator(dir.path + "/formats"))
        written.push_back(std::filesystem::relative(item.path(), dir.path + "/formats").string());
    for (const auto& item : std::filesystem::recursive_directory_iterator(DATA_DIR))
        committed.push_back(std::filesystem::relative(item.path(), DATA_DIR).string());
    std::sort(written.begin(), written.end());
    std::sort(committed.begin(), committed.end());
    ASSERT_EQ(written, committed);
    for (const std::string& name : written) {
        if (std::filesystem::is_directory(DATA_DIR + "/" + name)) continue;
        EXPECT_EQ(read_file(dir.path + "/formats/" + name), read_file(DATA_DIR + "/" + name)) << name;
    }
}

}  // namespace
