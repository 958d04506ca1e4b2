/*
 * Builds the path, colour table and format of an output picture, then announces it; output_path
 * does the naming alone, from the run's destination and the source's base name.
 */
#include "run/output_naming.h"

#include "dos/path.h"
#include "run/messages.h"

std::string output_path(const RunState& run, const std::string& name_source, int image_number,
                        OutputNumbering numbering, PictureFormat format)
{
    std::string fname;
    split_path(name_source, nullptr, nullptr, &fname, nullptr);
    std::string path = join_path(run.dst_drive, run.dst_dir, numbered_base_name(fname, image_number, numbering),
                                 picture_extension(format));
    upper_case_in_place(path);
    return path;
}

PictureTarget name_output(ConversionState& st, const std::string& name_source, int image_number,
                          OutputNumbering numbering)
{
    const PictureFormat format = st.run.options.picture_format;
    // The target points at st.palette and holds no copy: it must not outlive st, and later palette
    // changes show in it.
    return PictureTarget{output_path(st.run, name_source, image_number, numbering, format), st.palette, format};
}

void announce_output(RunState& st, const PictureTarget& target)
{
    ++st.outputs_announced;
    print_output_path(st.console, target.path);
}
