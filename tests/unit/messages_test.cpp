// The message catalogue: each text's UTF-8 form, which a UTF-8 terminal gets, is the
// conversion of its code page 932 bytes, the bytes a pipe or a file gets.
#include <gtest/gtest.h>

#include <iconv.h>

#include <string>

#include "run/messages.h"

namespace {

std::string from_cp932(const std::string& bytes)
{
    iconv_t cd = iconv_open("UTF-8", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) return "(iconv has no CP932)";
    std::string in = bytes;
    std::string out(in.size() * 3 + 16, '\0');
    char* from = in.data();
    size_t from_left = in.size();
    char* to = out.data();
    size_t to_left = out.size();
    const size_t done = iconv(cd, &from, &from_left, &to, &to_left);
    iconv_close(cd);
    if (done == static_cast<size_t>(-1)) return "(not CP932)";
    out.resize(out.size() - to_left);
    return out;
}

TEST(MessageCatalogue, EachUtf8TextIsTheConversionOfItsCodePage932Text)
{
    ASSERT_GE(MESSAGE_CATALOGUE_SIZE, 20u);
    for (size_t i = 0; i < MESSAGE_CATALOGUE_SIZE; ++i) {
        const Message& message = *MESSAGE_CATALOGUE[i];
        EXPECT_EQ(from_cp932(message.cp932), message.utf8) << "text " << i << ": " << message.utf8;
    }
}

}  // namespace
