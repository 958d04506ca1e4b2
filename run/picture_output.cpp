#include "run/picture_output.h"

#include "image/bmp_writer.h"
#include "image/png_writer.h"
#include "run/errors.h"
#include "run/messages.h"
#include "run/written_outputs.h"

namespace {

// Starts the target's output file; a closed one after the failure's message.
OutputFile start_picture(ConversionState& st, const PictureTarget& target)
{
    OutputTarget place;
    if (output_target(st.run.files, target.path, place)) {
        if (refuse_output_of_another_input(st.run, place.final_path, target.path)) return OutputFile{};
        // An output that is the very file being read (the screen file SCREEN1.BMP names
        // its first image SCREEN1.BMP) would take the input's name from under its
        // reader. It is not started: the open error ends that input, which stays.
        OutputFile output = create_output(st.run.files, place, {&st.fp1, &st.fp2, &st.fp3});
        if (output) return output;
    }
    report_error(st.run, ErrorKind::ERR_OPEN, target.path);
    return OutputFile{};
}

bool write_picture_file(std::FILE* stream, const PictureTarget& target, const uint8_t* pixels, int16_t width,
                        int16_t height)
{
    switch (target.format) {
        case PictureFormat::BMP: return write_bmp(stream, target.colour_table, pixels, width, height);
        case PictureFormat::PNG: return write_png(stream, target.colour_table, pixels, width, height);
    }
    return false;
}

}  // namespace

bool write_picture(ConversionState& st, const PictureTarget& target, const uint8_t* pixels, int16_t width,
                   int16_t height)
{
    OutputFile output = start_picture(st, target);
    if (!output) return false;
    if (!write_picture_file(output.stream.get(), target, pixels, width, height)) {
        report_message(st.run, MSG_WRITE_ERROR);
        discard_output(output);
        return true;
    }
    if (commit_for_input(st.run, output))
        ++st.run.pictures_written;
    else
        report_message(st.run, MSG_WRITE_ERROR);
    return true;
}
