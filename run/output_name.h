#pragma once
#include <string>

#include "dos/output_name.h"
#include "run/conversion_state.h"

// The naming rule's first three steps: splits name_source into the state's fname and
// ext (its drive and directory are dropped), writes the image number into fname as
// numbering says, and joins dst_drive, dst_dir, fname and ".BMP" into bmp_path.
// Nothing is printed.
void name_output(ConversionState& st, const std::string& name_source, int image_number, OutputNumbering numbering);

// The rule's fourth step: upper-cases bmp_path in place (the BMP file is created under
// that text) and prints "-->" with it.
void announce_output(ConversionState& st);
