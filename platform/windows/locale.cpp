#include "platform/locale.h"

#include <windows.h>

// A Windows user chooses a language for the whole interface; the locale variables are
// there where a POSIX layer runs the program (an MSYS shell sets LANG, and Wine passes
// on the variables of the system it runs on) and speak for the user there.
ConsoleText console_text_of_process(bool terminal, bool library_utf8)
{
    const MessageLanguage interface_language = PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE
                                                   ? MessageLanguage::JAPANESE
                                                   : MessageLanguage::ENGLISH;
    return console_text(locale_variables_of_environment(), interface_language, terminal, library_utf8);
}
