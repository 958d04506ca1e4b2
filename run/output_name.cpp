/*
 * Works out an output's BMP path in the shared state, then prints it: announce_output upper-cases
 * and prints the st.bmp_path that name_output left there.
 */
#include "run/output_name.h"

#include "dos/path.h"
#include "run/messages.h"

void name_output(ConversionState& st, const std::string& name_source, int image_number, OutputNumbering numbering)
{
    split_path(name_source, nullptr, nullptr, &st.fname, &st.ext);
    st.fname = numbered_base_name(st.fname, image_number, numbering);
    st.bmp_path = join_path(st.dst_drive, st.dst_dir, st.fname, ".BMP");
}

void announce_output(ConversionState& st)
{
    upper_case_in_place(st.bmp_path);
    print_output_path(st.console, st.bmp_path);
}
