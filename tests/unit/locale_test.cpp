// The language and the character set of a locale's name, as the locale variables hold
// it, and the texts that the console prints by them.
#include <gtest/gtest.h>

#include <string>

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

TEST(Locale, TheCharacterSetAndThePlainCLocaleAsTheNamesSpellThem)
{
    for (const char* name : {"ja_JP.UTF-8", "C.utf8", "en_US.UTF8", "de_DE.utf-8@euro", "C.UTF-8"}) {
        EXPECT_TRUE(locale_name_is_utf8(name)) << name;
        EXPECT_FALSE(is_plain_c_locale_name(name)) << name;
    }
    for (const char* name : {"C", "POSIX", "C@euro", "C.ISO-8859-1"}) {
        EXPECT_FALSE(locale_name_is_utf8(name)) << name;
        EXPECT_TRUE(is_plain_c_locale_name(name)) << name;
    }
    for (const char* name : {"ja_JP.SJIS", "ja_JP.eucJP", "UTF-8", "en_US.UTF-16", "ja_JP.utf8x", "CA.ISO-8859-1"}) {
        EXPECT_FALSE(locale_name_is_utf8(name)) << name;
        EXPECT_FALSE(is_plain_c_locale_name(name)) << name;
    }
}

// What the console prints: Japanese code page 932 on anything but a terminal, whatever
// the locale; on a terminal, UTF-8 where the character set is (by the library or by the
// name alone), English where the character set's locale is the plain C one.
TEST(Locale, TheConsoleTextsByLocaleAndTerminal)
{
    constexpr ConsoleText CP932 = ConsoleText::JAPANESE_CP932;
    constexpr ConsoleText UTF8 = ConsoleText::JAPANESE_UTF8;
    constexpr ConsoleText ENGLISH = ConsoleText::ENGLISH;
    constexpr MessageLanguage JA = MessageLanguage::JAPANESE;
    constexpr MessageLanguage EN = MessageLanguage::ENGLISH;
    struct ConsoleCase {
        const char* messages;
        const char* characters;
        MessageLanguage host;  // the language without a messages variable
        bool library_utf8;
        ConsoleText on_terminal;
        ConsoleText elsewhere;
    };
    const ConsoleCase cases[] = {
        {"C", "C", JA, false, ENGLISH, CP932},
        {"POSIX", "POSIX", JA, false, ENGLISH, CP932},
        {"C.UTF-8", "C.UTF-8", JA, true, UTF8, CP932},
        // A locale that is not generated: the library stays in C, the name still tells.
        {"ja_JP.UTF-8", "ja_JP.UTF-8", JA, false, UTF8, CP932},
        {"ja_JP.UTF-8", "ja_JP.UTF-8", JA, true, UTF8, CP932},
        // A terminal of a Japanese character set other than UTF-8 gets the bytes.
        {"ja_JP.SJIS", "ja_JP.SJIS", JA, false, CP932, CP932},
        {"C", "ja_JP.SJIS", JA, false, CP932, CP932},
        {"ja_JP.SJIS", "C", JA, false, ENGLISH, CP932},
        {"C", "en_US.UTF-8", JA, true, UTF8, CP932},
        {"en_US.UTF-8", "en_US.UTF-8", JA, true, ENGLISH, ENGLISH},
        {"de_DE@euro", "de_DE@euro", JA, false, ENGLISH, ENGLISH},
        // Windows without variables: the interface language; its console shows the
        // characters.
        {nullptr, nullptr, JA, false, CP932, CP932},
        {nullptr, nullptr, EN, false, ENGLISH, ENGLISH},
        {"C", "C", EN, false, ENGLISH, CP932},
        {"ja_JP.UTF-8", nullptr, EN, false, CP932, CP932},
    };
    for (const ConsoleCase& c : cases) {
        const LocaleVariables locale{c.messages, c.characters};
        SCOPED_TRACE(std::string(c.messages ? c.messages : "(none)") + " / " +
                     (c.characters ? c.characters : "(none)"));
        EXPECT_EQ(console_text(locale, c.host, true, c.library_utf8), c.on_terminal);
        EXPECT_EQ(console_text(locale, c.host, false, c.library_utf8), c.elsewhere);
    }
}

}  // namespace
