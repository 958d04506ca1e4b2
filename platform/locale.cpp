/*
 * Turns locale names into a message language and looks one up in the environment.
 */
#include "platform/locale.h"

#include <cstdlib>

MessageLanguage language_of_locale_name(std::string_view name)
{
    if (name.starts_with("ja")) return MessageLanguage::JAPANESE;
    // The language is what comes before the codeset ('.') and the modifier ('@').
    const std::string_view language = name.substr(0, name.find_first_of(".@"));
    // "C.UTF-8" was cut to "C" and matches; an empty name gives English.
    if (language == "C" || language == "POSIX") return MessageLanguage::JAPANESE;
    return MessageLanguage::ENGLISH;
}

const char* messages_locale_of_environment()
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // The text belongs to the environment; a later setenv may invalidate it.
        if (value != nullptr && value[0] != '\0') return value;
    }
    return nullptr;
}
