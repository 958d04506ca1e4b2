// Path splitting and joining by the DOS run-time's rules, and the naming rule that
// every driver uses for its outputs.
#include <gtest/gtest.h>

#include "dos/path.h"
#include "run/output_naming.h"

namespace {

struct SplitCase {
    std::string path, drive, dir, fname, ext;
};

TEST(SplitPath, TakesDriveDirectoryBaseAndExtension)
{
    const SplitCase cases[] = {
        {"C:\\DATA\\X.CL", "C:", "\\DATA\\", "X", ".CL"},
        {"D:\\OUT\\", "D:", "\\OUT\\", "", ""},
        {"D:\\OUT", "D:", "\\", "OUT", ""},  // without the final separator OUT is a name
        {"D:", "D:", "", "", ""},
        {"OUT", "", "", "OUT", ""},
        {"data/sub\\a.b.scr", "", "data/sub\\", "a.b", ".scr"},  // the last dot starts the extension
        {"dir.x/name", "", "dir.x/", "name", ""},                // a dot in the directory is not one
        {".CL", "", "", "", ".CL"},                              // a leading dot: empty base name
        {"\\.hidden", "", "\\", "", ".hidden"},
        {"", "", "", "", ""},
        {"C", "", "", "C", ""},
        // 0x95 0x5C is one double-byte character: its trail byte is no separator.
        {"C:\\\x95\\\\\x95\\.SCR", "C:", "\\\x95\\\\", "\x95\\", ".SCR"},
        // A lead byte before a byte that is no trail byte stands alone: the dot after
        // it starts the extension, the slash after it ends the directory.
        {"AB\x81.X", "", "", "AB\x81", ".X"},
        {"A\xE0", "", "", "A\xE0", ""},  // a lead byte at the very end stands alone
        // UTF-8 names: 力 ends in 0x9B, a lead byte, before the '/'.
        {"\xE5\x87\xBA\xE5\x8A\x9B/\xE7\x94\xBB.SCR", "", "\xE5\x87\xBA\xE5\x8A\x9B/", "\xE7\x94\xBB", ".SCR"},
    };
    for (const SplitCase& c : cases) {
        std::string drive = "?", dir = "?", fname = "?", ext = "?";
        split_path(c.path, &drive, &dir, &fname, &ext);
        EXPECT_EQ(drive, c.drive) << c.path;
        EXPECT_EQ(dir, c.dir) << c.path;
        EXPECT_EQ(fname, c.fname) << c.path;
        EXPECT_EQ(ext, c.ext) << c.path;
    }
}

TEST(SplitPath, KeepsLongPartsWhole)
{
    const std::string long_dir(600, 'd');
    const std::string long_name(300, 'n');
    std::string dir, fname;
    split_path(long_dir + "\\" + long_name + ".SCR", nullptr, &dir, &fname, nullptr);
    EXPECT_EQ(dir, long_dir + "\\");
    EXPECT_EQ(fname, long_name);
}

TEST(JoinPath, AddsColonSeparatorAndDotOnlyWhereMissing)
{
    EXPECT_EQ(join_path("D:", "\\OUT\\", "X", ".BMP"), "D:\\OUT\\X.BMP");
    EXPECT_EQ(join_path("D:", "\\OUT", "X", "BMP"), "D:\\OUT\\X.BMP");
    EXPECT_EQ(join_path("", "out/", "X", ".BMP"), "out/X.BMP");
    EXPECT_EQ(join_path("", "", "X", ""), "X");
    EXPECT_EQ(join_path("dx", "", "X", ".A"), "d:X.A");  // only the drive's first byte is used
    EXPECT_EQ(join_path("", "\\DATA\\", "", ".DAT"), "\\DATA\\.DAT");
}

TEST(FinalSeparator, IsAddedUnlessTheLastCharacterIsOne)
{
    const std::pair<std::string, std::string> cases[] = {
        {"OUT", "OUT/"},
        {"OUT/", "OUT/"},
        {"D:\\OUT\\", "D:\\OUT\\"},
        {"D:", "D:/"},
        // \x95\x5C is one double-byte character: its trail byte is no separator.
        {"OUT\\\x95\\", "OUT\\\x95\\/"},
        {"OUT\\\x95\\\\", "OUT\\\x95\\\\"},
        {"OUT\xE0", "OUT\xE0/"},  // a lead byte at the end stands alone
        // UTF-8: 力 ends in 0x9B, a lead byte, before the '/'.
        {"\xE5\x8A\x9B/", "\xE5\x8A\x9B/"},
    };
    for (const auto& [word, expected] : cases) EXPECT_EQ(with_final_separator(word), expected) << word;
}

TEST(UpperCase, ChangesOnlyAsciiLettersByteByByte)
{
    std::string text = "c:\\data\\\x82\x61z~.scr";  // 0x61 is a trail byte and still changes
    upper_case_in_place(text);
    EXPECT_EQ(text, "C:\\DATA\\\x82\x41Z~.SCR");
}

struct NamingCase {
    std::string source;
    int number;
    OutputNumbering numbering;
    std::string dst_drive, dst_dir, bmp_path;
};

TEST(NameOutput, NumbersTheBaseNameCutToSixBytes)
{
    const NamingCase cases[] = {
        {"C:\\DATA\\ABCDEFGH.SCR", 12, OutputNumbering::PLAIN, "", "", "ABCDEF12.BMP"},
        {"ABCDEFGH.SCR", 12, OutputNumbering::UNDERSCORE, "D:", "\\OUT\\", "D:\\OUT\\ABCDEF_12.BMP"},
        {"AB.SCR", 3, OutputNumbering::PLAIN, "", "out/", "OUT/AB3.BMP"},
        {"AB", 3, OutputNumbering::UNDERSCORE, "", "", "AB_3.BMP"},
        {"SCREEN.SCR", 1, OutputNumbering::PLAIN, "", "", "SCREEN1.BMP"},
        {"OPENING.SCR", 10, OutputNumbering::PLAIN, "", "", "OPENIN10.BMP"},
        {"C:\\DATA\\X.CL", 1, OutputNumbering::NONE, "D:", "\\OUT\\", "D:\\OUT\\X.BMP"},
        {"C:\\DATA\\LONGNAME9.CL", 1, OutputNumbering::NONE, "", "", "LONGNAME9.BMP"},
        {"\\DATA\\.DAT", 2, OutputNumbering::PLAIN, "", "", "2.BMP"},
        // Upper-cased byte by byte, the destination and trail bytes too (0x61 follows a lead byte).
        {"dir/lower.scr", 1, OutputNumbering::PLAIN, "d:", "out/\x82\x61/", "D:OUT/\x82\x41/LOWER1.BMP"},
    };
    for (const NamingCase& c : cases) {
        ConversionState st;
        st.run.dst_drive = c.dst_drive;
        st.run.dst_dir = c.dst_dir;
        const PictureTarget target = name_output(st, c.source, c.number, c.numbering);
        EXPECT_EQ(target.path, c.bmp_path) << c.source;
        EXPECT_EQ(target.colour_table, st.palette) << c.source;
    }
}

}  // namespace
