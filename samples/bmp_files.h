#pragma once
// 8-bit BMP files as other writers save them, for the tests and the fuzz seeds of the
// BMP reader.
#include <cstdint>

#include "samples/pictures.h"

// A BMP file of a picture, in the forms that editors and libraries save
// an 8-bit picture: the header's size, the order of the rows, the length of the
// colour table. Rows are padded to 4 bytes.
struct BmpForm {
    uint32_t header_bytes = 40;    // 12 (OS/2 core), 40, 52, 56, 64, 108 or 124
    bool top_down = false;         // a negative height, the top row first
    uint32_t table_entries = 256;  // entries written; the colours-used field says so (0 for 256)
};
Bytes bmp_file_bytes(const Picture& picture, const Bytes& colour_table, const BmpForm& form = {});
