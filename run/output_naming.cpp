/*
 * Names an output as a value of its own, so that one finished path serves both the printed line
 * and the file.
 */
#include "run/output_naming.h"

#include "dos/path.h"
#include "run/messages.h"

PictureTarget name_output(ConversionState& st, const std::string& name_source, int image_number,
                          OutputNumbering numbering)
{
    std::string fname;
    split_path(name_source, nullptr, nullptr, &fname, nullptr);
    // The target only points at st.palette, so a later change to that table shows in a target
    // already named.
    PictureTarget target{join_path(st.dst_drive, st.dst_dir, numbered_base_name(fname, image_number, numbering),
                                   picture_extension(st.picture_format)),
                         st.palette, st.picture_format};
    upper_case_in_place(target.path);
    return target;
}

void announce_output(ConversionState& st, const PictureTarget& target)
{
    ++st.outputs_announced;
    print_output_path(st.console, target.path);
}
