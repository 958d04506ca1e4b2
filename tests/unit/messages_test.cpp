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

}  // namespace
