#include "platform/locale.h"

// Without a locale variable a POSIX process runs in the C locale.
ConsoleText console_text_of_process(bool terminal, bool library_utf8)
{
    LocaleVariables locale = locale_variables_of_environment();
    if (locale.messages == nullptr) locale.messages = "C";
    if (locale.characters == nullptr) locale.characters = "C";
    return console_text(locale, MessageLanguage::JAPANESE, terminal, library_utf8);
}
