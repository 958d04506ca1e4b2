/*
 * Derives a BMP's path from an input's path: the base name is split off, shortened and numbered,
 * then joined behind the destination drive and directory.
 */
#include "dos/output_name.h"

#include "dos/path.h"

std::string numbered_base_name(const std::string& fname, int image_number, OutputNumbering numbering)
{
    if (numbering == OutputNumbering::NONE) return fname;
    // A name shorter than six bytes is taken whole: "AB" with image 12 gives "AB12".
    std::string name = fname.substr(0, 6);
    if (numbering == OutputNumbering::UNDERSCORE) name += '_';
    name += std::to_string(image_number);
    return name;
}

std::string output_path_for(const std::string& dst_drive, const std::string& dst_dir, const std::string& name_source,
                            int image_number, OutputNumbering numbering)
{
    std::string fname;
    split_path(name_source, nullptr, nullptr, &fname, nullptr);
    return join_path(dst_drive, dst_dir, numbered_base_name(fname, image_number, numbering), ".BMP");
}
