#pragma once
#include <string_view>

// The language the user reads the console's messages in. The messages are Japanese,
// as the game's platform printed them; a user whose locale names another language
// gets their English texts.
enum class MessageLanguage { JAPANESE, ENGLISH };

// The language of a locale's name as the locale variables hold it ("ja_JP.UTF-8",
// "en_GB", "de_DE@euro", "C.UTF-8"): Japanese for a name that begins with "ja" and for
// the C and POSIX locales, the programs' own, which every script and test of the Japanese
// texts runs in; English for every other.
MessageLanguage language_of_locale_name(std::string_view name);

// Whether a locale's name spells the character set UTF-8 ("ja_JP.UTF-8", "C.utf8",
// "en_US.UTF-8@euro"), whether or not that locale is installed.
bool locale_name_is_utf8(std::string_view name);

// Whether a locale's name is the C or POSIX locale ("C", "POSIX", "C@euro"), with no
// character set or another than UTF-8: a locale that promises nothing beyond ASCII.
bool is_plain_c_locale_name(std::string_view name);

// What the locale variables name, as the C library takes them: the first that is set
// and not empty of LC_ALL, LC_MESSAGES and LANG for the messages, and of LC_ALL,
// LC_CTYPE and LANG for the character set; null where none is.
struct LocaleVariables {
    const char* messages = nullptr;
    const char* characters = nullptr;
};

LocaleVariables locale_variables_of_environment();

// The texts of the catalogue that a console gets.
enum class ConsoleText { JAPANESE_CP932, JAPANESE_UTF8, ENGLISH };

// The texts for the user that `locale` names (a null `messages`: the host's default,
// `host_language`), on standard output that is a terminal or not, where the C library
// took the character set to be UTF-8 or not (`library_utf8`):
// - English for a language other than Japanese;
// - Japanese in code page 932, as specified, on anything but a terminal (a pipe, a
//   file): a script or a test gets the same bytes whatever the locale;
// - on a terminal, Japanese in UTF-8 where the character set is UTF-8, by the C library
//   or by the locale's name (ja_JP.UTF-8 where that locale is not generated); English
//   (ASCII) where the character set's locale is the plain C or POSIX one, since such a
//   terminal cannot be assumed to show code page 932 (a container's, or one reached
//   over ssh with no locale passed on); code page 932 under any other locale.
ConsoleText console_text(const LocaleVariables& locale, MessageLanguage host_language, bool terminal,
                         bool library_utf8);

// The console's texts for this process, standard output being a terminal or not. On
// POSIX a variable not set is the C locale. On Windows no messages variable is the
// user's interface language and no character set variable says nothing of the console,
// which converts code page 932 to characters itself: there JAPANESE_UTF8 only says that
// the texts are Japanese.
ConsoleText console_text_of_process(bool terminal, bool library_utf8);
