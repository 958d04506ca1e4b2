// The language of a locale's name, as the locale variables hold it.
#include <gtest/gtest.h>

#include "platform/locale.h"

namespace {

// The C locale counts as Japanese with or without a suffix, so C.utf8 and C@euro match, while CA,
// Chinese and POSIXLY, which only begin like C or POSIX, must give English.
TEST(Locale, JapaneseForJapaneseAndTheCLocaleEnglishForEveryOther)
{
    struct NameCase {
        const char* name;
        MessageLanguage language;
    };
    // Both spellings of the language are held, the code ja, alone or with a country and encoding
    // behind it, and the word japanese.
    const NameCase cases[] = {
        {"ja_JP.UTF-8", MessageLanguage::JAPANESE}, {"ja_JP.eucJP", MessageLanguage::JAPANESE},
        {"ja", MessageLanguage::JAPANESE},          {"japanese", MessageLanguage::JAPANESE},
        {"C", MessageLanguage::JAPANESE},           {"C.UTF-8", MessageLanguage::JAPANESE},
        {"C.utf8", MessageLanguage::JAPANESE},      {"POSIX", MessageLanguage::JAPANESE},
        {"C@euro", MessageLanguage::JAPANESE},      {"en_US.UTF-8", MessageLanguage::ENGLISH},
        {"en", MessageLanguage::ENGLISH},           {"de_DE@euro", MessageLanguage::ENGLISH},
        {"fr_FR", MessageLanguage::ENGLISH},        {"Chinese", MessageLanguage::ENGLISH},
        {"CA", MessageLanguage::ENGLISH},           {"POSIXLY", MessageLanguage::ENGLISH},
    };
    for (const NameCase& c : cases) EXPECT_EQ(language_of_locale_name(c.name), c.language) << c.name;
}

}  // namespace
