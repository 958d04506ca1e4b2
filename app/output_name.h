#pragma once
#include <string>

// How the naming rule numbers an output.
enum class OutputNumbering {
    NONE,        // mode 0: the base name stays whole, no number
    PLAIN,       // modes 1 to 3: "%d" written from byte min(length, 6) on
    UNDERSCORE,  // mode 4: "_%d" written from byte min(length, 6) on
};

// The naming rule's first three steps: splits name_source into conversion_state's
// fname and ext (its drive and directory are dropped), writes the image number into
// fname as numbering says, and joins dst_drive, dst_dir, fname and ".BMP" into
// bmp_path. Nothing is printed.
void name_output(const std::string& name_source, int image_number, OutputNumbering numbering);

// The rule's fourth step: upper-cases bmp_path in place (the BMP file is created under
// that text) and prints "-->" with it.
void announce_output();
