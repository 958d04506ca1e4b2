#pragma once
#include <cstddef>
#include <string_view>

// Code page 932 text, as DOS paths and the console messages are written: single bytes,
// and double-byte characters of a lead byte (0x81-0x9F, 0xE0-0xFC) and a trail byte
// (0x40-0x7E, 0x80-0xFC). The trail byte of such a character is never a separator or
// a dot.

inline bool is_cp932_lead_byte(unsigned char byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

inline bool is_cp932_trail_byte(unsigned char byte)
{
    return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}

// The bytes of the character that begins at text[at]: 2 for a lead byte followed by a
// byte that can be its trail byte, else 1. A lead byte before anything else (the end,
// a separator, a dot: in UTF-8 names, whose bytes often fall in the lead range) is a
// character of its own. Every scan of a path steps through it with this.
inline size_t cp932_char_bytes(std::string_view text, size_t at)
{
    return is_cp932_lead_byte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() &&
                   is_cp932_trail_byte(static_cast<unsigned char>(text[at + 1]))
               ? 2
               : 1;
}

// The upper-cased ASCII value of one byte: 'a' to 'z' become capitals, every other
// byte stays, trail bytes included, as DOS upper-cased.
inline unsigned char upper_ascii(unsigned char byte)
{
    return (byte >= 'a' && byte <= 'z') ? static_cast<unsigned char>(byte - 'a' + 'A') : byte;
}
