// The wildcard rule and the host-path mapping that stand in for DOS's directory
// search and file system.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "dos/wildcard.h"
#include "platform/dir_search.h"
#include "platform/host_path.h"
#include "platform/streams.h"
#include "tests/support/in_process.h"
#include "tests/support/scratch_dir.h"

namespace {

struct MatchCase {
    const char* name;
    const char* pattern;
    bool matches;
};

TEST(WildcardRule, MatchesAsDosDoesPartByPart)
{
    const MatchCase cases[] = {
        {"AB.CL", "AB?.CL", true},
        {"ABC.CL", "AB?.CL", true},
        {"ABCD.CL", "AB?.CL", false},
        {"ABC", "*", true},
        {"ABC.CL", "*", false},  // "*" finds only names without an extension
        {"ABC.CL", "*.*", true},
        {"ABC", "*.*", true},
        {"abc.cl", "ABC.CL", true},
        {"ABC.CL", "abc.cl", true},
        {"OPENINGCL.BIN", "*CL.BIN", true},  // bytes after '*' within a part are ignored
        {"OPENINGCL.BIN", "OPEN*", false},
        {"OPENINGCL.BIN", "OPENINGCL.B?N", true},
        {"OPENINGCL.BIN", "OPENINGCL.BI", false},
        {"A.B.C", "A.B.*", true},
        {"A.B.C", "A.*", false},  // split at the last dot
        {"X.SCR", "X.SCR?", true},
        {"X.SC", "X.SCR", false},
        {"\x82\x61.SCR", "\x82\x41.SCR", true},  // trail bytes compare without case too
        {"", "", true},
        {"A", "", false},
    };
    for (const MatchCase& c : cases)
        EXPECT_EQ(dos_name_matches(c.name, c.pattern), c.matches) << c.name << " vs " << c.pattern;
}

TEST(DirectorySearch, FindsRegularFilesInByteOrderAsStored)
{
    ScratchDir dir;
    dir.put("data/b.scr", Bytes(1));
    dir.put("data/A.SCR", Bytes(1));
    dir.put("data/C.scr", Bytes(1));
    dir.put("data/.D.SCR", Bytes(1));  // names beginning with '.' are never found
    dir.put("data/E.CL", Bytes(1));
    dir.make_dir("data/F.SCR");  // nor are directories
#if defined(_WIN32)
    // Links and FIFOs are not made by a test here, and no Windows name holds '\' or ':'.
    const std::vector<std::string> expected = {"A.SCR", "C.scr", "b.scr", "\x95\\.SCR"};
#else
    symlink("A.SCR", (dir / "data/G.SCR").c_str());    // a link to a file is found
    symlink("missing", (dir / "data/H.SCR").c_str());  // a dangling one is not
    symlink("F.SCR", (dir / "data/M.SCR").c_str());    // nor one to a directory
    mkfifo((dir / "data/N.SCR").c_str(), 0644);        // nor a FIFO
    dir.put("data/I\\J.SCR", Bytes(1));                // as a DOS path this would name J.SCR
    dir.put("data/K:L.SCR", Bytes(1));                 // and this a drive K:
    const std::vector<std::string> expected = {"A.SCR", "C.scr", "G.SCR", "b.scr", "\x95\\.SCR"};
#endif
    dir.put("data/\x95\\.SCR", Bytes(1));  // a trail byte 0x5C is part of the name
    HostFiles files;
    EXPECT_EQ(find_matching_files(files, dir / "DATA/*.SCR"), expected);  // the directory found without case
    EXPECT_EQ(find_matching_files(files, dir.path + "/data/*.scr"), expected);
    EXPECT_EQ(find_matching_files(files, dir.path + "\\data\\*.SCR"), expected);
    EXPECT_TRUE(find_matching_files(files, dir.path + "/nowhere/*.*").empty());
}

TEST(HostPaths, ResolveComponentsWithoutRegardToCase)
{
    ScratchDir dir;
    dir.put("Data/Sub/file.scr", Bytes{1, 2, 3});
    dir.put("Data/Sub/FILE.SCR.bak", Bytes{9});
    HostFiles files;
    // A drive is dropped here; on Windows it is kept, and the scratch directory has one.
    const std::string with_drive = LAYERS_ON_WINDOWS ? dir.path : "C:" + dir.path;
    EXPECT_EQ(as_compared(host_path_for(files.directories, dir.path + "\\DATA\\SUB\\FILE.SCR")),
              as_compared(dir.path + "/Data/Sub/file.scr"));
    EXPECT_EQ(as_compared(host_path_for(files.directories, with_drive + "/data/sub/File.Scr")),
              as_compared(dir.path + "/Data/Sub/file.scr"));
    EXPECT_EQ(as_compared(host_path_for(files.directories, dir.path + "/DATA/NEW/X.BMP")),
              as_compared(dir.path + "/Data/NEW/X.BMP"));

    EXPECT_TRUE(open_for_reading(files, dir.path + "/DATA/SUB/FILE.SCR"));
    EXPECT_FALSE(open_for_reading(files, dir.path + "/DATA/SUB"));  // a directory is no file

    // Writing: the existing entry that matches is overwritten; a new name is created
    // as given and found again without regard to case.
    EXPECT_TRUE(write_output(files, dir.path + "/DATA/SUB/FILE.SCR", ""));
    EXPECT_EQ(read_file(dir.path + "/Data/Sub/file.scr")->size(), 0u);
    EXPECT_TRUE(write_output(files, dir.path + "/DATA/SUB/NEW.BMP", ""));
    EXPECT_TRUE(file_exists(dir.path + "/Data/Sub/NEW.BMP"));
    EXPECT_EQ(as_compared(host_path_for(files.directories, dir.path + "/data/sub/new.bmp")),
              as_compared(dir.path + "/Data/Sub/NEW.BMP"));
    EXPECT_FALSE(start_output(files, dir.path + "/DATA/sub"));  // a directory there
    EXPECT_EQ(dir_names(dir.path + "/Data/Sub"), (std::vector<std::string>{"FILE.SCR.bak", "NEW.BMP", "file.scr"}));
}

// A directory's resolution and listing are remembered after its first file; writes
// that alternate between directories, each holding a lower-case file that an
// upper-case name must overwrite, each reach the file of their own directory, also
// after a directory was first reached as the way to one below it.
TEST(HostPaths, AlternatingDirectoriesEachFindTheirOwnEntries)
{
    ScratchDir dir;
    dir.put("one/a1.bmp", Bytes(5, 1));
    dir.put("one/deep/d1.bmp", Bytes(5, 2));
    dir.put("Two/b1.bmp", Bytes(5, 3));
    HostFiles files;
    const char* const writes[][2] = {
        {"/ONE/DEEP/D1.BMP", "/one/deep/d1.bmp"}, {"/one/A1.BMP", "/one/a1.bmp"},
        {"/TWO/B1.BMP", "/Two/b1.bmp"},           {"/one/A1.BMP", "/one/a1.bmp"},
        {"/TWO/B1.BMP", "/Two/b1.bmp"},           {"/ONE/DEEP/D1.BMP", "/one/deep/d1.bmp"},
        {"/one/B1.BMP", "/one/B1.BMP"},  // not in this directory: created as given
        {"/TWO/A1.BMP", "/Two/A1.BMP"},
    };
    for (const auto& write : writes) {
        SCOPED_TRACE(write[0]);
        EXPECT_EQ(as_compared(host_path_for(files.directories, dir.path + write[0])), as_compared(dir.path + write[1]));
        ASSERT_TRUE(write_output(files, dir.path + write[0], "x"));
        EXPECT_EQ(read_file(dir.path + write[1]), Bytes{'x'});
    }
    // No second file in another case was made beside any of them.
    EXPECT_EQ(dir_names(dir.path + "/one"), (std::vector<std::string>{"B1.BMP", "a1.bmp", "deep"}));
    EXPECT_EQ(dir_names(dir.path + "/one/deep"), (std::vector<std::string>{"d1.bmp"}));
    EXPECT_EQ(dir_names(dir.path + "/Two"), (std::vector<std::string>{"A1.BMP", "b1.bmp"}));
}

// Names that differ only in the case of their letters, among names whose other bytes
// sort between and around the letters ('@', '[', '_', '`', '{', '~', digits): every
// name asked for in upper case is found as the first in byte order of the names that
// fold to it, whatever the directory's order, and the search finds every file. (On
// Windows, whose file system keeps one name of each folded form, every folded form has
// one name.)
TEST(HostPaths, ANameIsFoundAsTheFirstInByteOrderOfItsFoldedForm)
{
    ScratchDir dir;
    const std::string alphabet = "aAbBzZ09@[_`{~";
    std::map<std::string, std::set<std::string>> by_folded;
    uint32_t seed = 12345;
    const auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int i = 0; i < 300; ++i) {
        std::string name;
        for (uint32_t length = 1 + next() % 4; name.size() < length;) name += alphabet[next() % alphabet.size()];
        std::string folded = name;
        for (char& c : folded) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (LAYERS_ON_WINDOWS && by_folded.count(folded) != 0) continue;
        by_folded[folded].insert(name);
    }
    std::vector<std::string> all;
    for (const auto& [folded, names] : by_folded)
        for (const std::string& name : names) {
            dir.put("LIST/" + name, Bytes{1});
            all.push_back(name);
        }
    std::sort(all.begin(), all.end());

    HostFiles files;
    EXPECT_EQ(find_matching_files(files, dir / "LIST/*.*"), all);
    for (const auto& [folded, names] : by_folded) {
        SCOPED_TRACE(folded);
        EXPECT_EQ(as_compared(host_path_for(files.directories, dir.path + "/LIST/" + folded)),
                  as_compared(dir.path + "/LIST/" + *names.begin()));
    }
}

}  // namespace
