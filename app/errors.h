#pragma once
#include <cstdint>

// Error kinds, the index into error_messages.
enum ErrorKind : int16_t {
    ERR_OPEN = 0,         // a file cannot be opened; name = its path, upper-cased
    ERR_ALLOC = 1,        // a working block or pixel buffer cannot be allocated
    ERR_XYSIZE = 2,       // an image's cell count is not in the size table
    ERR_UNSUPPORTED = 3,  // an input the chosen mode does not take
    ERR_NONE_TEXT = 4,    // the empty text
};

extern const char* const error_messages[5];

// Prints error_messages[kind] as a format with name and extra as its two string
// arguments. Always returns 0.
int report_error(int16_t kind, const char* name, const char* extra);
