// The message catalogue: each text's UTF-8 form, which a UTF-8 terminal gets, is the
// conversion of its code page 932 bytes, the bytes a pipe or a file gets (by iconv; on
// Windows by the system's tables, which turn the bytes into a console's characters).
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <string_view>
#include <utility>

#include "run/messages.h"
#include "tests/support/expected_text.h"

namespace {

// The messages in the table, counted from its text: one name a message, at the start
// of a line.
size_t messages_in_table()
{
    std::ifstream table(VORMEX2_SOURCE_DIR "/run/messages.txt");
    size_t count = 0;
    for (std::string line; std::getline(table, line);)
        if (line.starts_with("MSG_") || line.starts_with("ERRTEXT_")) ++count;
    return count;
}

TEST(MessageCatalogue, HoldsEveryMessageOfTheTableOnce)
{
    ASSERT_EQ(MESSAGE_CATALOGUE_SIZE, messages_in_table());
    for (size_t i = 0; i < MESSAGE_CATALOGUE_SIZE; ++i)
        for (size_t j = 0; j < i; ++j) EXPECT_NE(MESSAGE_CATALOGUE[i], MESSAGE_CATALOGUE[j]) << i << ", " << j;
}

// The converter's first texts, byte for byte as the tool has always printed them: the
// build converts the table's UTF-8, and these bytes are what that conversion must give.
TEST(MessageCatalogue, TheFirstTextsAreTheirCodePage932BytesExactly)
{
    const std::pair<const Message*, std::string_view> texts[] = {
        {&MSG_USAGE_TITLE,
         "\n\201gVantrell\201h\211\346\221\234\203f\201[\203^BMP\225\317\212\267Tool Ver.0.03\n\t\t\t\t"},
        {&MSG_USAGE_BODY,
         "\n\n\tUsage : VORMEX2 [option] [filename] [drive&dir]\n\n\t\201yOptions\201z\n\t  -Mn    : "
         "\203t\203@\203C\203\213\225\317\212\267\203\202\201[\203h\202\314\216w\222\350\244n=0\201`X\201idefault\226"
         "\263\202\265\201j\n\n\t\t\201\246\203\217\203C\203\213\203h\203J\201[\203h\211\302\n\n"},
        {&MSG_NO_MODE,
         "\225\317\212\267\203\202\201[\203h\202\360\216w\222\350\202\265\202\304\202\255\202\276\202\263\202\242"},
        {&MSG_NOT_FOUND,
         "\"%s\" : \203t\203@\203C\203\213\202\252\202\335\202\302\202\251\202\350\202\334\202\271\202\361\201B\n"},
        {&MSG_ABORT, "\n\222\206\222f\202\265\202\334\202\267\201B"},
        {&MSG_OPEN_SET, "open %s\nopen %s\nopen %s\n"},
        {&MSG_OPEN_FILE, "open %s\n"},
        {&MSG_OUTPUT_PATH, "-->%s"},
        {&MSG_IMAGE_DONE, "\n"},
        {&MSG_WRITE_ERROR,
         "\203\211\203C\203g\203G\203\211\201[\202\252\224\255\220\266\202\265\202\334\202\265\202\275\201B\n"},
        {&ERRTEXT_OPEN, "\"%s\" : \203t\203@\203C\203\213\203I\201[\203v\203\223\203G\203\211\201[\n"},
        {&ERRTEXT_ALLOC, "\203A\203\215\203P\201[\203V\203\207\203\223\203G\203\211\201[\n"},
        {&ERRTEXT_XYSIZE, "\202w\202x\203T\203C\203Y\217\356\225\361\202\252\225s\226\276\202\305\202\267\n"},
        {&ERRTEXT_UNSUPPORTED, "\226\242\221\316\211\236\203f\201[\203^\202\305\202\267\n"},
    };
    for (const auto& [message, bytes] : texts) EXPECT_EQ(std::string_view(message->cp932), bytes) << message->utf8;
}

TEST(MessageCatalogue, EachUtf8TextIsTheConversionOfItsCodePage932Text)
{
    for (size_t i = 0; i < MESSAGE_CATALOGUE_SIZE; ++i) {
        const Message& message = *MESSAGE_CATALOGUE[i];
        EXPECT_EQ(utf8_of_cp932(message.cp932), message.utf8) << "text " << i << ": " << message.utf8;
    }
}

size_t arguments_of(std::string_view text)
{
    size_t count = 0;
    for (size_t at = text.find("%s"); at != std::string_view::npos; at = text.find("%s", at + 2)) ++count;
    return count;
}

TEST(MessageCatalogue, EveryTextHasAnEnglishOneWithTheSameArguments)
{
    for (size_t i = 0; i < MESSAGE_CATALOGUE_SIZE; ++i) {
        const Message& message = *MESSAGE_CATALOGUE[i];
        ASSERT_NE(message.english, nullptr) << "text " << i << ": " << message.utf8;
        // Only the empty text has an empty Japanese one.
        EXPECT_EQ(std::string_view(message.utf8).empty(), std::string_view(message.english).empty()) << i;
        // Only the empty text has an empty English one.
        EXPECT_EQ(std::string_view(message.english).empty(), std::string_view(message.cp932).empty()) << message.utf8;
        EXPECT_EQ(arguments_of(message.english), arguments_of(message.cp932)) << message.utf8;
        // The same line ends, where the program's output puts them.
        const std::string_view cp932 = message.cp932, english = message.english;
        EXPECT_EQ(cp932.ends_with('\n'), english.ends_with('\n')) << message.utf8;
        EXPECT_EQ(cp932.starts_with('\n'), english.starts_with('\n')) << message.utf8;
        // ASCII, which every console shows as it is.
        for (const char c : english) EXPECT_LT(static_cast<unsigned char>(c), 0x80) << message.english;
    }
}

}  // namespace
