// The version is CMake's alone: both manual pages name it in their header and wherever
// they quote --version, the changelog has an entry for it, and the licence holds the
// copyright line that --version prints.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "tests/support/expected_text.h"

namespace {

std::string read_text(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(ReleaseDocs, TheManualsAndTheChangelogNameTheVersionOfTheBuild)
{
    for (const char* page : {"/docs/vormex2.1", "/docs/vormex2-pack.1"}) {
        const std::string roff = read_text(std::string(VORMEX2_SOURCE_DIR) + page);
        ASSERT_FALSE(roff.empty()) << page;
        const std::string header = roff.substr(0, roff.find('\n'));
        EXPECT_NE(header.find("\"vormex2 " VORMEX2_VERSION "\""), std::string::npos) << page << ": " << header;
        // Every version that the page quotes ("vormex2-pack 0.4.0").
        const std::regex quoted(R"(vormex2(-pack)? ([0-9]+\.[0-9]+(\.[0-9]+)?))");
        for (auto it = std::sregex_iterator(roff.begin(), roff.end(), quoted); it != std::sregex_iterator(); ++it)
            EXPECT_EQ((*it)[2].str(), VORMEX2_VERSION) << page << ": " << it->str();
    }
    const std::string changelog = read_text(VORMEX2_SOURCE_DIR "/CHANGELOG.md");
    EXPECT_NE(changelog.find("\n## " VORMEX2_VERSION " "), std::string::npos) << "CHANGELOG.md lacks " VORMEX2_VERSION;
}

TEST(ReleaseDocs, TheLicenceHoldsTheCopyrightThatVersionPrints)
{
    const std::string licence = read_text(VORMEX2_SOURCE_DIR "/LICENSE");
    ASSERT_TRUE(licence.starts_with("MIT License\n")) << licence.substr(0, 40);
    const std::string version = version_text("vormex2");
    const size_t from = version.find('\n') + 1;
    const std::string copyright = version.substr(from, version.find('\n', from) - from);
    EXPECT_TRUE(copyright.starts_with("Copyright (c) ")) << copyright;
    EXPECT_NE(licence.find("\n" + copyright + "\n"), std::string::npos) << copyright;
}

}  // namespace
