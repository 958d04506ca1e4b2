#pragma once
// Screen-record files (mode 3): per record a raw palette and 1120 patterns of a
// 320 x 224 picture, padded to 73728 bytes.
#include "format/screens.h"
#include "samples/pictures.h"

constexpr size_t SCREEN_RECORD_DATA_BYTES = SCREEN_RECORD_READ_BYTES;  // palette and patterns, no padding

// One record: the palette, the picture's patterns in row order and, when padded, the
// padding up to 73728 bytes (filled with 0xEE so that reading it would show).
Bytes screen_record(const Bytes& raw_palette, const Picture& picture, bool padded = true);
