#include "platform/locale.h"

#include <windows.h>

// A Windows user chooses a language for the whole interface; the locale variables are
// there where a POSIX layer runs the program (an MSYS shell sets LANG, and Wine passes
// on the variables of the system it runs on) and speak for the user there.
MessageLanguage message_language()
{
    const char* locale = messages_locale_of_environment();
    if (locale != nullptr) return language_of_locale_name(locale);
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE ? MessageLanguage::JAPANESE
                                                                      : MessageLanguage::ENGLISH;
}
