#pragma once
#include <cstdint>
#include <string>

#include "dos/numbered_name.h"
#include "image/picture_format.h"
#include "run/conversion_state.h"

// Where a picture goes: its output path (the DOS path in capitals, as the "-->" line
// shows it and as the file is created), the colour table it carries and the format of
// its file. The picture writers take it as it is.
struct PictureTarget {
    std::string path;
    const uint8_t* colour_table = nullptr;  // 1024 bytes
    PictureFormat format = PictureFormat::BMP;
};

// The output naming rule: the base name of name_source (its drive and directory
// dropped) numbered as `numbering` says, joined behind the destination drive and
// directory with the picture format's extension, and upper-cased byte by byte (trail
// bytes too, as DOS did). The picture carries the run's colour table (st.palette).
PictureTarget name_output(ConversionState& st, const std::string& name_source, int image_number,
                          OutputNumbering numbering);

// The path alone that the naming rule gives a picture of `format`.
std::string output_path(const RunState& run, const std::string& name_source, int image_number,
                        OutputNumbering numbering, PictureFormat format);

// Prints "-->" with the output path, before the picture is built and written, and
// counts the picture as begun.
void announce_output(RunState& st, const PictureTarget& target);
