#pragma once
#include <cstddef>
#include <cstdint>

#include "format/colours.h"
#include "format/tile_layout.h"

// Mode 3, a file of screen records back to back from offset 0, with no header, count or
// end marker. One record is 73728 bytes (36 sectors of 2048):
//   0      512    raw palette
//   512    71680  1120 patterns of 64 bytes, 28 cell rows of 40, top row first
//   72192  1536   padding to the next 2048-byte boundary, skipped unread
// The data ends where the next palette cannot be read whole. Each record is one image of
// 320 x 224 pixels.

constexpr int SCREEN_COLUMNS = 40;
constexpr int SCREEN_ROWS = 28;
constexpr size_t SCREEN_PATTERN_BYTES = PATTERN_BYTES * SCREEN_COLUMNS * SCREEN_ROWS;  // 71680
constexpr size_t SCREEN_RECORD_READ_BYTES = RAW_PALETTE_BYTES + SCREEN_PATTERN_BYTES;  // 72192
constexpr size_t SCREEN_RECORD_BYTES = 73728;
constexpr size_t SCREEN_RECORD_PADDING = SCREEN_RECORD_BYTES - SCREEN_RECORD_READ_BYTES;  // 1536

// Where record `index` (from 0) begins.
constexpr uint64_t screen_record_at(size_t index)
{
    return static_cast<uint64_t>(SCREEN_RECORD_BYTES) * index;
}

// The records that a file of `length` bytes holds: those whose palette can be read
// whole. A record cut short after its palette is one; its missing bytes read as 0.
constexpr size_t screen_records_in(uint64_t length)
{
    return length < RAW_PALETTE_BYTES ? 0 : static_cast<size_t>((length - RAW_PALETTE_BYTES) / SCREEN_RECORD_BYTES + 1);
}
