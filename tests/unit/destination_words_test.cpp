// A destination word as the command layer reads and makes it, called directly with
// absolute words: a word that begins at the root (as one beginning with '/' reaches the
// reader once it is a file word, or one with a drive) is the directory it spells,
// made as typed below the parts that are there, found in any case; only a word that
// names an existing file is read as DOS reads it; a file of any case in the way stops
// the making, and nothing is left behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "command/destination.h"
#include "tests/support/scratch_dir.h"

namespace {

// The names in a directory as the host stores them.
std::vector<std::string> stored_names(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(host_path_of(dir)))
        names.push_back(text_of(entry.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
}

TEST(DestinationWords, AnAbsoluteWordIsTheDirectoryItSpellsMadeAsTyped)
{
    ScratchDir dir;
    dir.put("Have/notes.txt", Bytes(1, 'x'));
    struct WordCase {
        std::string word;                // after the scratch directory's path
        std::string read_as;             // the drive and directory read, after that path
        bool made;                       // whether the destination is there afterwards
        std::string parent;              // a directory below the scratch one, and
        std::vector<std::string> names;  // the names stored there afterwards
    };
    const WordCase cases[] = {
        {"/new/Pics", "/new/Pics/", true, "new", {"Pics"}},
        {"\\Deep\\er", "\\Deep\\er\\", true, "Deep", {"er"}},
        {"/HAVE/sub/", "/HAVE/sub/", true, "Have", {"notes.txt", "sub"}},
        {"/have/NOTES.TXT", "/have/", true, "Have", {"notes.txt", "sub"}},
        {"/have/Notes.TXT/x/", "/have/Notes.TXT/x/", false, "Have", {"notes.txt", "sub"}},
        {"/gone/../HAVE/notes.txt/", "/gone/../HAVE/notes.txt/", false, "", {"Deep", "Have", "new"}},
    };
    for (const WordCase& c : cases) {
        RunState st;
        read_destination_word(st, dir.path + c.word);
        EXPECT_EQ(st.dst_drive + st.dst_dir, dir.path + c.read_as) << c.word;
        ::testing::internal::CaptureStdout();
        const bool made = make_destination(st, st.dst_drive, st.dst_dir);
        ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(made, c.made) << c.word;
        EXPECT_EQ(stored_names(dir.path + "/" + c.parent), c.names) << c.word;
    }
}

}  // namespace
