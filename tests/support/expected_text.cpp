/*
 * Builds the expected console bytes. The message texts go through printed(), which converts the
 * template's pieces with cp932() and inserts the arguments untouched; version_text() alone is put
 * together without it. Beneath them, to_cp932() and from_cp932() hide which convert() is in use,
 * the one on Windows' tables or the one on iconv. Both report unconvertible text as false, which
 * the outer functions turn into an exception, a marker text or an empty optional.
 */
#include "tests/support/expected_text.h"

#include <stdexcept>

#if defined(_WIN32)
#include <windows.h>
#else
#include <iconv.h>
#endif

namespace {

#if defined(_WIN32)
// The system's own tables: code page 932 and UTF-8 (65001) through UTF-16.
bool convert(const std::string& text, unsigned from_page, unsigned to_page, std::string& out)
{
    out.clear();
    // MultiByteToWideChar() returns 0 for an empty input, which the check below would take for a
    // failure.
    if (text.empty()) return true;
    const int length = static_cast<int>(text.size());
    // The first call has no buffer and just counts the units; the second fills a string of that
    // size. MB_ERR_INVALID_CHARS makes malformed input fail instead of being converted with
    // replacements.
    const int units = MultiByteToWideChar(from_page, MB_ERR_INVALID_CHARS, text.data(), length, nullptr, 0);
    if (units <= 0) return false;
    std::wstring wide(static_cast<size_t>(units), L'\0');
    MultiByteToWideChar(from_page, MB_ERR_INVALID_CHARS, text.data(), length, wide.data(), units);
    BOOL lost = FALSE;
    BOOL* lost_flag = to_page == CP_UTF8 ? nullptr : &lost;  // UTF-8 loses nothing, and takes no flag
    const int bytes = WideCharToMultiByte(to_page, 0, wide.data(), units, nullptr, 0, nullptr, lost_flag);
    if (bytes <= 0) return false;
    out.resize(static_cast<size_t>(bytes));
    WideCharToMultiByte(to_page, 0, wide.data(), units, out.data(), bytes, nullptr, lost_flag);
    // A character that code page 932 lacks is replaced by a default one and sets the flag. The
    // replaced text is then still in `out`, so callers must go by the result.
    return !lost;
}

bool to_cp932(const std::string& utf8, std::string& out)
{
    return convert(utf8, CP_UTF8, 932, out);
}
bool from_cp932(const std::string& bytes, std::string& out)
{
    return convert(bytes, 932, CP_UTF8, out);
}
#else
bool convert(const std::string& text, const char* from_set, const char* to_set, std::string& out)
{
    iconv_t cd = iconv_open(to_set, from_set);
    // Throws instead of returning false, so that a system without this conversion is not mistaken
    // for a text that cannot be converted.
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv has no CP932");
    // iconv() takes a pointer to non-const text and moves it along, so it gets a copy.
    std::string in = text;
    // Three bytes out for each byte in is enough: a half-width katakana is one byte in CP932 and
    // three in UTF-8. Ten bytes get a buffer of 46.
    out.assign(in.size() * 3 + 16, '\0');
    char* from = in.data();
    size_t from_left = in.size();
    char* to = out.data();
    size_t to_left = out.size();
    const size_t done = iconv(cd, &from, &from_left, &to, &to_left);
    iconv_close(cd);
    // to_left is what iconv() left unused, so this cuts the buffer down to the bytes written.
    // After a failure that is the part converted before the bad character.
    out.resize(out.size() - to_left);
    return done != static_cast<size_t>(-1);
}

bool to_cp932(const std::string& utf8, std::string& out)
{
    return convert(utf8, "UTF-8", "CP932", out);
}
bool from_cp932(const std::string& bytes, std::string& out)
{
    return convert(bytes, "CP932", "UTF-8", out);
}
#endif

}  // namespace

std::string cp932(const std::string& utf8)
{
    std::string out;
    // A text that cannot be converted is an error in the test's own expectation, so it throws
    // instead of yielding bytes that would merely fail to match.
    if (!to_cp932(utf8, out)) throw std::runtime_error("not CP932: " + utf8);
    return out;
}

std::string utf8_of_cp932(const std::string& bytes)
{
    std::string out;
    return from_cp932(bytes, out) ? out : "(not CP932)";
}

std::optional<std::string> converted_from_cp932(const std::string& bytes)
{
    std::string out;
    // `out` may hold part of a text after a failure, so it is dropped here.
    if (!from_cp932(bytes, out)) return std::nullopt;
    return out;
}

std::optional<std::string> converted_to_cp932(const std::string& utf8)
{
    std::string out;
    if (!to_cp932(utf8, out)) return std::nullopt;
    return out;
}

std::string printed(const Message& message, std::initializer_list<std::string> args)
{
    // Each piece of text between the arguments converted on its own: the arguments
    // (paths as the tool has them) are bytes already.
    const std::string_view text = message.utf8;
    // Marks and arguments need not match in number: a mark without an argument vanishes from the
    // text, and surplus arguments are ignored.
    const std::string* arg = args.begin();
    std::string out;
    size_t from = 0;
    // The search runs over the template and never over `out`, so a "%s" inside an argument stays
    // as it is. Other percent signs are plain text here too.
    for (size_t at = text.find("%s"); at != std::string_view::npos; at = text.find("%s", from)) {
        out += cp932(std::string(text.substr(from, at - from)));
        if (arg != args.end()) out += *arg++;
        from = at + 2;
    }
    return out + cp932(std::string(text.substr(from)));
}

std::string usage_text()
{
    return printed(MSG_USAGE_TITLE) + printed(MSG_USAGE_NOTICE) + printed(MSG_USAGE_BODY) + "\n";
}

std::string pack_usage_text()
{
    return printed(MSG_PACK_USAGE_TITLE) + printed(MSG_PACK_USAGE_NOTICE) + printed(MSG_PACK_USAGE_BODY) + "\n";
}

// Some of these functions add a line feed and some do not: this one does, not_found_text() does
// not. A test that joins several texts has to mind which it uses.
std::string no_mode_text()
{
    return printed(MSG_NO_MODE) + "\n";
}
// Here and in the other path texts, p goes in byte for byte. It is neither upper-cased nor
// converted, so the caller passes it just as the tool would print it.
std::string not_found_text(const std::string& p)
{
    return printed(MSG_NOT_FOUND, {p});
}
std::string open_error_text(const std::string& p)
{
    return printed(ERRTEXT_OPEN, {p});
}
std::string alloc_error_text()
{
    return printed(ERRTEXT_ALLOC);
}
std::string xysize_error_text()
{
    return printed(ERRTEXT_XYSIZE);
}
std::string unsupported_text()
{
    return printed(ERRTEXT_UNSUPPORTED);
}
std::string unsupported_file_text(const std::string& p)
{
    return printed(MSG_UNSUPPORTED_FILE, {p});
}
std::string not_overwritten_text(const std::string& p)
{
    return printed(MSG_NOT_OVERWRITTEN, {p});
}
std::string write_error_text()
{
    return printed(MSG_WRITE_ERROR);
}
std::string abort_text()
{
    return printed(MSG_ABORT) + "\n";
}
std::string destination_created_text(const std::string& p)
{
    return printed(MSG_DESTINATION_CREATED, {p});
}
std::string destination_not_created_text(const std::string& p)
{
    return printed(MSG_DESTINATION_NOT_CREATED, {p});
}
std::string no_picture_text(const std::string& p)
{
    return printed(MSG_NO_PICTURE, {p});
}
std::string picture_not_converted_text(const std::string& p)
{
    return printed(MSG_PICTURE_NOT_CONVERTED, {p});
}
std::string picture_not_packed_text(const std::string& p)
{
    return printed(MSG_PICTURE_NOT_PACKED, {p});
}

std::string true_colour_text(const std::string& p)
{
    return printed(MSG_PICTURE_TRUE_COLOUR, {p}) + "\n";
}
std::string unknown_option_text(const std::string& word)
{
    return printed(MSG_UNKNOWN_OPTION, {word}) + "\n";
}
// The numbers fill the marks in list order, so this order has to follow the message's wording.
// Digits are the same bytes in CP932 and need no conversion.
std::string summary_text(int pictures, int files, int problems)
{
    return printed(MSG_SUMMARY, {std::to_string(pictures), std::to_string(files), std::to_string(problems)}) + "\n";
}
std::string pack_summary_text(int pictures, int game_files, int problems)
{
    return printed(MSG_PACK_SUMMARY, {std::to_string(pictures), std::to_string(game_files), std::to_string(problems)}) +
           "\n";
}
std::string version_text(const std::string& program)
{
    // VORMEX2_VERSION has to be a string literal, because it is joined to its neighbours at
    // compile time. The fixed text is plain ASCII and so skips cp932().
    return program + " " VORMEX2_VERSION
                     "\n"
                     "Copyright (c) 2026-2027 the vormex2 developers\n"
                     "License MIT: <https://opensource.org/licenses/MIT>\n"
                     "This is free software: you are free to change and redistribute it.\n"
                     "There is NO WARRANTY, to the extent permitted by law.\n";
}

std::string unchanged_text(const std::string& path_upper)
{
    return printed(MSG_UNCHANGED, {path_upper}) + "\n";
}
