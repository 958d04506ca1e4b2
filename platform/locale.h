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

// The locale that the environment names for messages: the first of LC_ALL, LC_MESSAGES
// and LANG that is set and not empty, as the C library takes them; null when none is.
const char* messages_locale_of_environment();

// The language of this process's user: the environment's messages locale where it
// names one; otherwise the host's default, which is the C locale on POSIX (Japanese)
// and the user's interface language on Windows.
MessageLanguage message_language();
