#pragma once
#include <cstdint>

#include "run/conversion_state.h"
#include "run/output_naming.h"

// Writes a picture to its target as one whole file: a top-down pixel buffer of width x
// height colour indices, in the target's format and colours.
//
// The output is refused, with its message, when this run wrote a file of that name for
// another input (st.input_key); it cannot be started (the open error, with the target's
// path) when the host cannot create it, or when it would replace a file that one of the
// state's stream slots reads: an input is never replaced under its reader. False then,
// and nothing is written.
//
// A row that cannot be written gives the write error and leaves no file (an earlier one
// of the name stays as it was); otherwise the file takes its name and is noted as
// written for st.input_key. True either way: the drivers carry on as after a good
// picture.
bool write_picture(ConversionState& st, const PictureTarget& target, const uint8_t* pixels, int16_t width,
                   int16_t height);
