#include "app/output_name.h"

#include <string>

#include "app/conversion_state.h"
#include "app/dos_path.h"
#include "app/messages.h"

void name_output(const std::string& name_source, int image_number, OutputNumbering numbering)
{
    ConversionState& st = conversion_state;
    split_path(name_source, nullptr, nullptr, &st.fname, &st.ext);
    if (numbering != OutputNumbering::NONE) {
        // A base name keeps at most its first six bytes before the number, so that
        // the name with up to two digits still fits DOS's eight.
        if (st.fname.size() > 6) st.fname.resize(6);
        if (numbering == OutputNumbering::UNDERSCORE) st.fname += '_';
        st.fname += std::to_string(image_number);
    }
    st.bmp_path = join_path(st.dst_drive, st.dst_dir, st.fname, ".BMP");
}

void announce_output()
{
    upper_case_in_place(conversion_state.bmp_path);
    print_output_path(conversion_state.bmp_path.c_str());
}
