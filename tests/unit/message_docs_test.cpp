// The README's and the manual pages' tables of messages hold every message of the
// catalogue, in Japanese and in English, so that a user who meets one can look it up.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "run/messages.h"

namespace {

std::string read_text(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A man page's text as it reads: roff's quote and minus escapes as the characters.
std::string as_read(std::string roff)
{
    for (const auto& [escape, character] : {std::pair<std::string, std::string>{"\\(dq", "\""}, {"\\-", "-"}}) {
        for (size_t at = roff.find(escape); at != std::string::npos; at = roff.find(escape, at + character.size()))
            roff.replace(at, escape.size(), character);
    }
    return roff;
}

// A message's text as a pattern: each argument any short run of text (a path, a
// number, "W×H"), its line ends and surrounding blanks dropped.
std::regex pattern_of(std::string_view text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
    while (!text.empty() && (text.front() == '\n' || text.front() == ' ')) text.remove_prefix(1);
    std::string pattern;
    for (size_t at = 0; at < text.size(); ++at) {
        if (text.compare(at, 2, "%s") == 0) {
            pattern += "[^|\n]{1,12}";
            ++at;
        } else if (std::string_view("\\^$.|?*+()[]{}").find(text[at]) != std::string_view::npos) {
            pattern += std::string("\\") + text[at];
        } else {
            pattern += text[at];
        }
    }
    return std::regex(pattern);
}

// The texts that are not messages to look up: the usage texts and the progress lines.
bool is_progress_or_usage(const Message* message)
{
    for (const Message* other :
         {&MSG_USAGE_TITLE, &MSG_USAGE_NOTICE, &MSG_USAGE_BODY, &MSG_PACK_USAGE_TITLE, &MSG_PACK_USAGE_NOTICE,
          &MSG_PACK_USAGE_BODY, &MSG_OPEN_SET, &MSG_OPEN_FILE, &MSG_OUTPUT_PATH, &MSG_IMAGE_DONE, &ERRTEXT_NONE})
        if (message == other) return true;
    return false;
}

TEST(MessageDocs, TheReadmeAndTheManualsTellEveryMessageInBothLanguages)
{
    const std::string readme = read_text(VORMEX2_SOURCE_DIR "/README.md");
    const std::string manuals =
        as_read(read_text(VORMEX2_SOURCE_DIR "/docs/vormex2.1") + read_text(VORMEX2_SOURCE_DIR "/docs/vormex2-pack.1"));
    ASSERT_FALSE(readme.empty());
    ASSERT_FALSE(manuals.empty());
    for (size_t i = 0; i < MESSAGE_CATALOGUE_SIZE; ++i) {
        const Message* message = MESSAGE_CATALOGUE[i];
        if (is_progress_or_usage(message)) continue;
        for (const char* text : {message->utf8, message->english}) {
            const std::regex pattern = pattern_of(text);
            EXPECT_TRUE(std::regex_search(readme, pattern)) << "README.md lacks: " << text;
            EXPECT_TRUE(std::regex_search(manuals, pattern)) << "the manual pages lack: " << text;
        }
    }
}

}  // namespace
