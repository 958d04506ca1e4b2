#pragma once
#include <cstdint>

#include "run/conversion_state.h"
#include "run/messages.h"

// Error kinds, the index into error_messages.
enum ErrorKind : int16_t {
    ERR_OPEN = 0,         // a file cannot be opened; name = its path, upper-cased
    ERR_ALLOC = 1,        // a working block or pixel buffer cannot be allocated
    ERR_XYSIZE = 2,       // an image's cell count is not in the size table
    ERR_UNSUPPORTED = 3,  // an input the chosen mode does not take
    ERR_NONE_TEXT = 4,    // the empty text
};

extern const Message* const error_messages[5];

// Prints a message that tells of a failure, and counts it for the exit status.
void report_message(ConversionState& st, const Message& message, std::initializer_list<std::string_view> args = {});

// Prints error_messages[kind] with name and extra as its two arguments (only the open
// error's text takes one), and counts it for the exit status. Always returns 0.
int report_error(ConversionState& st, ErrorKind kind, const char* name, const char* extra);
