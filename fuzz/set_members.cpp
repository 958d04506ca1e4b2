/*
 * Converts between one flat byte string and three members, in both directions. Cutting copies
 * nothing: a running offset moves through the input, and each cut points into it, so the input
 * must outlive the result. Joining writes the whole header first, then the stored bytes in the
 * same member order, since position alone tells the cut whose bytes they are.
 */
#include "fuzz/set_members.h"

#include <algorithm>
#include <stdexcept>

namespace {

constexpr size_t LARGEST_MEMBER = size_t{1} << 20;

// Works for at most 4 bytes, the width of the result; 00 02 00 reads as 512.
uint32_t little_endian(const uint8_t* at, size_t bytes)
{
    uint32_t value = 0;
    for (size_t i = 0; i < bytes; ++i) value |= static_cast<uint32_t>(at[i]) << (8 * i);
    return value;
}

void put_little_endian(Bytes& to, uint32_t value, size_t bytes)
{
    for (size_t i = 0; i < bytes; ++i) to.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Takes up to `stored` bytes from the input at `at`, to be followed by zeros up to
// `length`; a length above the largest member stands for no member (its stored bytes
// are passed over all the same).
MemberCut cut_member(const uint8_t* data, size_t size, size_t& at, size_t length, size_t stored)
{
    // Needs at <= size, or the subtraction wraps; the clamp keeps that true for the next member.
    stored = std::min(stored, size - at);
    MemberCut member;
    member.exists = length <= LARGEST_MEMBER;
    member.stored = data + at;
    member.stored_size = stored;
    // A length of 2 with 5 stored bytes becomes 5.
    member.length = std::max(length, stored);
    at += stored;
    return member;
}

// Zeros inside the member stay: 5 0 7 0 0 gives 3, and an all-zero member gives 0.
size_t stored_part(const Bytes& member)
{
    size_t end = member.size();
    while (end > 0 && member[end - 1] == 0) --end;
    return end;
}

void put_member(Bytes& joined, const std::optional<Bytes>& member, bool with_stored)
{
    // The absent marker, 16777215, lies above LARGEST_MEMBER, so the cut reads it as no member.
    const uint32_t length = member ? static_cast<uint32_t>(member->size()) : 0xFFFFFFu;
    if (length > 0xFFFFFFu) throw std::length_error("member too long for the set header");
    put_little_endian(joined, length, 3);
    if (!with_stored) return;
    const size_t stored = member ? stored_part(*member) : 0;
    if (stored > 0xFFFFu) throw std::length_error("member stores too many bytes for the set header");
    put_little_endian(joined, static_cast<uint32_t>(stored), 2);
}

void append_stored(Bytes& joined, const std::optional<Bytes>& member)
{
    if (member) joined.insert(joined.end(), member->begin(), member->begin() + stored_part(*member));
}

}  // namespace

SetCut cut_set_members(const uint8_t* data, size_t size)
{
    constexpr size_t HEADER = 13;
    SetCut cut;
    if (size < HEADER) {
        // A default MemberCut does not exist, so the flags must be set here.
        cut.palette.exists = cut.map.exists = cut.patterns.exists = true;
        return cut;
    }
    const size_t palette_length = little_endian(data, 3);
    const size_t palette_stored = little_endian(data + 3, 2);
    const size_t map_length = little_endian(data + 5, 3);
    const size_t map_stored = little_endian(data + 8, 2);
    const size_t pattern_length = little_endian(data + 10, 3);
    size_t at = HEADER;
    cut.palette = cut_member(data, size, at, palette_length, palette_stored);
    cut.map = cut_member(data, size, at, map_length, map_stored);
    // Has no stored count of its own, so it must be cut last.
    cut.patterns = cut_member(data, size, at, pattern_length, size - at);
    return cut;
}

Bytes join_set_members(const FuzzedSetMembers& members)
{
    Bytes joined;
    put_member(joined, members.palette, true);
    put_member(joined, members.map, true);
    put_member(joined, members.patterns, false);
    append_stored(joined, members.palette);
    append_stored(joined, members.map);
    // The pattern member's stored bytes are the rest of the input.
    append_stored(joined, members.patterns);
    return joined;
}
