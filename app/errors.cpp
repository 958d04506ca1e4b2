#include "app/errors.h"

#include <cstdio>

#include "app/messages.h"

const char* const error_messages[5] = {
    ERRTEXT_OPEN, ERRTEXT_ALLOC, ERRTEXT_XYSIZE, ERRTEXT_UNSUPPORTED, "",
};

int report_error(int16_t kind, const char* name, const char* extra)
{
    if (kind < 0 || kind > 4) return 0;
    // Only the open error's text has a conversion; the format is ours, never input.
    std::printf(error_messages[kind], name, extra);
    return 0;
}
