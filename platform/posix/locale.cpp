#include "platform/locale.h"

// Without a locale variable a POSIX process runs in the C locale.
MessageLanguage message_language()
{
    const char* locale = messages_locale_of_environment();
    return locale != nullptr ? language_of_locale_name(locale) : MessageLanguage::JAPANESE;
}
