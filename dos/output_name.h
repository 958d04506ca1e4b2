#pragma once
#include <string>

// The text of the output naming rule: what becomes of an input's base name in the
// name of its n-th BMP file.

enum class OutputNumbering {
    NONE,        // mode 0: the base name stays whole, no number
    PLAIN,       // modes 1 to 3: "%d" written from byte min(length, 6) on
    UNDERSCORE,  // mode 4: "_%d" written from byte min(length, 6) on
};

// The base name of image `image_number`: a numbered name keeps at most the first six
// bytes of `fname` (byte-wise, a double-byte character may be cut), so that the name
// with up to two digits still fits DOS's eight.
std::string numbered_base_name(const std::string& fname, int image_number, OutputNumbering numbering);

// The whole rule but the upper-casing: the base name of name_source (its drive and
// directory dropped) numbered as above, joined behind dst_drive and dst_dir with the
// extension ".BMP".
std::string output_path_for(const std::string& dst_drive, const std::string& dst_dir, const std::string& name_source,
                            int image_number, OutputNumbering numbering);
