#include "image/bmp_writer.h"

#include "dos/path.h"
#include "platform/stream_io.h"
#include "run/errors.h"
#include "run/messages.h"
#include "run/written_outputs.h"

namespace {

void put_u16(uint8_t* at, uint32_t value)
{
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

void put_u32(uint8_t* at, uint32_t value)
{
    put_u16(at, value & 0xFFFFu);
    put_u16(at + 2, value >> 16);
}

constexpr uint32_t PIXEL_OFFSET = 14 + 40 + 1024;

}  // namespace

int write_bmp_header(std::FILE* stream, int16_t width, int16_t height)
{
    // Sign-extended to 32 bits; the size is the 32-bit product, exact above 64 KiB.
    const uint32_t width32 = static_cast<uint32_t>(static_cast<int32_t>(width));
    const uint32_t height32 = static_cast<uint32_t>(static_cast<int32_t>(height));

    uint8_t file_header[14] = {'B', 'M'};
    put_u32(file_header + 2, width32 * height32 + PIXEL_OFFSET);
    put_u32(file_header + 10, PIXEL_OFFSET);

    uint8_t info_header[40] = {};
    put_u32(info_header + 0, 40);
    put_u32(info_header + 4, width32);
    put_u32(info_header + 8, height32);
    put_u16(info_header + 12, 1);
    put_u16(info_header + 14, 8);

    std::fwrite(file_header, sizeof file_header, 1, stream);
    std::fwrite(info_header, sizeof info_header, 1, stream);
    return 0;
}

int write_bmp_rows(ConversionState& st, const uint8_t* pixels, std::FILE* stream, int16_t width, int16_t height)
{
    if (width <= 0) return 0;  // a zero-sized element would count as never written
    const size_t row_bytes = static_cast<size_t>(width);
    const size_t rows = height > 0 ? static_cast<size_t>(height) : 0;
    {
        // The stream is locked once for all its rows rather than once a row.
        const StreamLock lock(stream);
        const uint8_t* const bottom = pixels + (rows > 0 ? rows - 1 : 0) * row_bytes;
        if (write_rows_locked(bottom, -static_cast<ptrdiff_t>(row_bytes), row_bytes, rows, stream) != rows) {
            report_message(st, MSG_WRITE_ERROR);
            return -1;
        }
    }
    // The stream buffers rows; a row that fails only when the buffer is flushed would
    // otherwise go unreported and the short file pass for a good one.
    if (height > 0 && std::fflush(stream) != 0) {
        report_message(st, MSG_WRITE_ERROR);
        return -1;
    }
    return 0;
}

OutputFile open_bmp_output(ConversionState& st)
{
    upper_case_in_place(st.bmp_path);
    OutputTarget target;
    if (output_target(st.files, st.bmp_path, target)) {
        if (refuse_output_of_another_input(st, target.final_path, st.bmp_path)) return OutputFile{};
        // An output that is the very file being read (the screen file SCREEN1.BMP names
        // its first image SCREEN1.BMP) would take the input's name from under its
        // reader. It is not started: the open error ends that input, which stays.
        OutputFile bmp = create_output(st.files, target, {&st.fp1, &st.fp2, &st.fp3});
        if (bmp) return bmp;
    }
    report_error(st, ERR_OPEN, st.bmp_path.c_str(), "");
    return OutputFile{};
}

void finish_bmp_output(ConversionState& st, OutputFile& bmp, const uint8_t* pixels, int16_t width, int16_t height)
{
    std::FILE* const stream = bmp.stream.get();
    write_bmp_header(stream, width, height);
    std::fwrite(st.palette, sizeof st.palette, 1, stream);
    if (write_bmp_rows(st, pixels, stream, width, height) != 0) {
        discard_output(bmp);
        return;
    }
    if (!commit_for_input(st, bmp)) report_message(st, MSG_WRITE_ERROR);
}
