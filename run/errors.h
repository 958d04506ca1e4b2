#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "run/messages.h"
#include "run/run_state.h"

// Error kinds, the index into error_messages.
enum class ErrorKind : int16_t {
    ERR_OPEN = 0,         // a file cannot be opened; name = its path, upper-cased
    ERR_ALLOC = 1,        // a working block or pixel buffer cannot be allocated
    ERR_XYSIZE = 2,       // an image's cell count is not in the size table
    ERR_UNSUPPORTED = 3,  // an input the chosen mode does not take
    ERR_NONE_TEXT = 4,    // the empty text
};
constexpr size_t ERROR_KINDS = static_cast<size_t>(ErrorKind::ERR_NONE_TEXT) + 1;

// The text of each kind, in the kinds' order: the table is as long as the texts given,
// so a kind without its text does not build. (A search of the table for a null entry
// is no constant expression where the sanitizers instrument the comparison.)
inline constexpr auto error_messages = std::to_array<const Message*>({
    &ERRTEXT_OPEN,
    &ERRTEXT_ALLOC,
    &ERRTEXT_XYSIZE,
    &ERRTEXT_UNSUPPORTED,
    &ERRTEXT_NONE,
});
static_assert(error_messages.size() == ERROR_KINDS, "every error kind has its text");

// Prints a message that tells of a failure, and counts it for the exit status.
void report_message(RunState& st, const Message& message, std::initializer_list<std::string_view> args = {});

// Prints error_messages[kind], with `name` where its text names a file (only the open
// error's does), and counts it for the exit status; for an open error right after an
// open (or a lookup) that failed for want of a descriptor
// (HostDirectories::out_of_descriptors), the text that says so.
void report_error(RunState& st, ErrorKind kind, std::string_view name = {});
