/*
 * Turns "PICTURE" and image 3 into "PICTUR3" or "PICTUR_3", or returns the name whole when
 * unnumbered.
 */
#include "dos/numbered_name.h"

std::string numbered_base_name(const std::string& fname, int image_number, OutputNumbering numbering)
{
    if (numbering == OutputNumbering::NONE) return fname;
    std::string name = fname.substr(0, 6);
    if (numbering == OutputNumbering::UNDERSCORE) name += '_';
    name += std::to_string(image_number);
    return name;
}
