#include "samples/screen_records.h"

#include "encode/layouts.h"

Bytes screen_record(const Bytes& raw_palette, const Picture& picture, bool padded)
{
    Bytes patterns =
        cells_in_row_order(picture.pixels.data(), picture.width / CELL_PIXELS, picture.height / CELL_PIXELS);
    patterns.resize(SCREEN_PATTERN_BYTES);
    // The pack tool's record, with padding that would show if it were read; a record
    // without its padding is cut after the patterns.
    Bytes record;
    append_screen_record(record, raw_palette, patterns.data(), 0xEE);
    if (!padded) record.resize(SCREEN_RECORD_DATA_BYTES);
    return record;
}
