#pragma once
#include <bit>
#include <cstdint>
#include <cstring>

// One map entry, 4 bytes, the same in map files and in memory:
//   0    attribute: 0x00, 0x40, 0x80, 0xC0 = to place; 0xFF = placed
//   1-3  pattern number, 24 bits big-endian
struct MapEntry {
    uint8_t attribute;
    uint8_t number[3];
};
static_assert(sizeof(MapEntry) == 4);

constexpr uint8_t ENTRY_PLACED = 0xFF;

inline uint32_t pattern_number(const MapEntry& entry)
{
    // On a little-endian host the entry read as one 32-bit word has the number's bytes
    // in reverse: one load and a byte swap instead of three loads and shifts.
    if constexpr (std::endian::native == std::endian::little) {
        uint32_t word;
        std::memcpy(&word, &entry, sizeof word);
        return __builtin_bswap32(word) & 0xFFFFFFu;
    }
    return (uint32_t{entry.number[0]} << 16) | (uint32_t{entry.number[1]} << 8) | entry.number[2];
}
