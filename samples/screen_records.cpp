#include "samples/screen_records.h"

Bytes screen_record(const Bytes& raw_palette, const Picture& picture, bool padded)
{
    Bytes record = raw_palette;
    for (const Bytes& pattern : cut_patterns(picture)) append(record, pattern);
    if (padded) record.resize(SCREEN_RECORD_BYTES, 0xEE);
    return record;
}
