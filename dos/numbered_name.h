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
