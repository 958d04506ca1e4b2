// The members of a set from the name of one: the named member keeps its path, the
// others are built in the source directory; the set base of mode 1.
#include <gtest/gtest.h>

#include "dos/set_paths.h"

namespace {

TEST(SetPaths, ModeZeroSetsByTheirExtension)
{
    struct SetCase {
        const char* path;
        const char* cl;
        const char* a;
        const char* cg;
    };
    const SetCase cases[] = {
        {"C:\\DATA\\SCENE.CL", "C:\\DATA\\SCENE.CL", "C:\\DATA\\SCENE.A", "C:\\DATA\\SCENE.CG"},
        {"C:\\DATA\\SCENE.a", "C:\\DATA\\SCENE.CL", "C:\\DATA\\SCENE.a", "C:\\DATA\\SCENE.CG"},
        {"elsewhere/title.cg", "C:\\DATA\\title.CL", "C:\\DATA\\title.A", "elsewhere/title.cg"},
    };
    for (const SetCase& c : cases) {
        SetPaths paths;
        ASSERT_TRUE(single_set_paths(c.path, "C:", "\\DATA\\", paths)) << c.path;
        EXPECT_EQ(paths.cl_path, c.cl);
        EXPECT_EQ(paths.a_path, c.a);
        EXPECT_EQ(paths.cg_path, c.cg);
    }
    SetPaths paths;
    EXPECT_FALSE(single_set_paths("SCENE.BMP", "", "", paths));
    EXPECT_FALSE(single_set_paths("SCENE", "", "", paths));
}

TEST(SetPaths, ModeOneSetsByTheLastTwoBytesOfTheBaseName)
{
    struct SetCase {
        const char* path;
        const char* cl;
        const char* a;
        const char* cg;
        const char* base;
    };
    const SetCase cases[] = {
        {"TITLECL.DAT", "TITLECL.DAT", "TITLEA.DAT", "TITLECG.DAT", "TITLE.DAT"},
        {"titlecg.dat", "titleCL.dat", "titleA.dat", "titlecg.dat", "title.dat"},
        {"CL.DAT", "CL.DAT", "A.DAT", "CG.DAT", ".DAT"},
        // テ ends in 0x83 and ト in 0x88, lead bytes both: the suffix is still the last two bytes.
        {"\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88"
         "CL.DAT",
         "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88"
         "CL.DAT",
         "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88"
         "A.DAT",
         "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88"
         "CG.DAT",
         "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88"
         ".DAT"},
    };
    for (const SetCase& c : cases) {
        SetPaths paths;
        ASSERT_TRUE(multi_set_paths(c.path, "", "", paths)) << c.path;
        EXPECT_EQ(paths.cl_path, c.cl);
        EXPECT_EQ(paths.a_path, c.a);
        EXPECT_EQ(paths.cg_path, c.cg);
        EXPECT_EQ(paths.base_path, c.base);
    }
    SetPaths paths;
    EXPECT_FALSE(multi_set_paths("TITLEA.DAT", "", "", paths));
    EXPECT_FALSE(multi_set_paths("C.DAT", "", "", paths));
}

}  // namespace
