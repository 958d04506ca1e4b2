// The message catalogue: each text's UTF-8 form, which a UTF-8 terminal gets, is the
// conversion of its code page 932 bytes, the bytes a pipe or a file gets (by iconv; on
// Windows by the system's tables, which turn the bytes into a console's characters).
#include <gtest/gtest.h>

#include <string>

#include "run/messages.h"
#include "tests/support/expected_text.h"

namespace {

TEST(MessageCatalogue, EachUtf8TextIsTheConversionOfItsCodePage932Text)
{
    ASSERT_GE(MESSAGE_CATALOGUE_SIZE, 20u);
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
