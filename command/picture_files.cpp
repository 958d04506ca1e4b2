#include "command/picture_files.h"

#include <cstdio>

#include "image/bmp_reader.h"
#include "image/png_reader.h"
#include "platform/streams.h"

bool starts_like_picture(const uint8_t* bytes, size_t size)
{
    return has_png_signature(bytes, size) || starts_like_bmp(bytes, size);
}

bool is_picture_file(RunState& st, const std::string& path)
{
    // The file stays open for its reader (see read_file_start), so that the check costs
    // one read and the game file read is the one checked.
    uint8_t bytes[PICTURE_MARK_BYTES];
    const ptrdiff_t got = read_file_start(st.files, path, bytes, sizeof bytes);
    return got >= 0 && starts_like_picture(bytes, static_cast<size_t>(got));
}
