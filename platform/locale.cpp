/*
 * Picks the console's texts from locale names. The environment gives one name for messages and one
 * for characters; console_text settles the language from the first, then the encoding from the
 * second and the kind of output. The name tests cut views out of the caller's text and copy
 * nothing.
 */
#include "platform/locale.h"

#include <cstdlib>
#include <initializer_list>

namespace {

// A locale's name is language[_territory][.codeset][@modifier].
std::string_view language_part(std::string_view name)
{
    // With neither mark present, find_first_of gives npos and substr keeps the whole name.
    return name.substr(0, name.find_first_of(".@"));
}

std::string_view codeset_part(std::string_view name)
{
    const size_t dot = name.find('.');
    if (dot == std::string_view::npos) return {};
    const std::string_view rest = name.substr(dot + 1);
    return rest.substr(0, rest.find('@'));
}

const char* first_set(std::initializer_list<const char*> variables)
{
    for (const char* variable : variables) {
        const char* value = std::getenv(variable);
        // An empty variable counts as unset, so LC_ALL="" lets the next one decide.
        if (value != nullptr && value[0] != '\0') return value;
    }
    return nullptr;
}

}  // namespace

MessageLanguage language_of_locale_name(std::string_view name)
{
    if (name.starts_with("ja")) return MessageLanguage::JAPANESE;
    const std::string_view language = language_part(name);
    if (language == "C" || language == "POSIX") return MessageLanguage::JAPANESE;
    return MessageLanguage::ENGLISH;
}

bool locale_name_is_utf8(std::string_view name)
{
    // The C library takes "UTF-8", "utf8", "UTF8" alike: letters in either case, the
    // dash or none.
    const std::string_view codeset = codeset_part(name);
    char folded[6] = {};
    size_t length = 0;
    for (const char c : codeset) {
        if (c == '-') continue;
        // A seventh character other than a dash would overrun the array, and so long a codeset
        // cannot match anyway.
        if (length == sizeof folded) return false;
        folded[length++] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    // The length is passed because six characters fill the array and leave no terminator. "UTF-8"
    // loses its dash and compares as "utf8".
    return std::string_view(folded, length) == "utf8";
}

bool is_plain_c_locale_name(std::string_view name)
{
    const std::string_view language = language_part(name);
    return (language == "C" || language == "POSIX") && !locale_name_is_utf8(name);
}

LocaleVariables locale_variables_of_environment()
{
    LocaleVariables variables;
    variables.messages = first_set({"LC_ALL", "LC_MESSAGES", "LANG"});
    variables.characters = first_set({"LC_ALL", "LC_CTYPE", "LANG"});
    return variables;
}

ConsoleText console_text(const LocaleVariables& locale, MessageLanguage host_language, bool terminal, bool library_utf8)
{
    const MessageLanguage language =
        locale.messages != nullptr ? language_of_locale_name(locale.messages) : host_language;
    if (language == MessageLanguage::ENGLISH) return ConsoleText::ENGLISH;
    // Tested before any character set, so piped Japanese output keeps the same bytes even under a
    // UTF-8 locale.
    if (!terminal) return ConsoleText::JAPANESE_CP932;
    if (library_utf8 || (locale.characters != nullptr && locale_name_is_utf8(locale.characters)))
        return ConsoleText::JAPANESE_UTF8;
    if (locale.characters != nullptr && is_plain_c_locale_name(locale.characters)) return ConsoleText::ENGLISH;
    return ConsoleText::JAPANESE_CP932;
}
