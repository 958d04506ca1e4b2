#pragma once
#include <string>

#include "image/decoded_picture.h"
#include "image/png_reader.h"
#include "run/run_state.h"

// Tells why read_png refused the picture at `path` (shown as given): the text of its
// problem, with what is wrong, the first pixel that is not opaque or whose index is
// past the table, or the picture's size; counted for the exit status, as every
// refusal. Nothing for NONE.
void refuse_png(RunState& st, const std::string& path, const PngRead& read, const DecodedPicture& picture);
