#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "image/bmp_reader.h"
#include "run/run_state.h"

// Picture files among the matches of a pattern. The pictures a user keeps often lie
// beside the game files, and a pattern such as *.* matches them too; read as game
// data, a picture would become noise in another picture's place. A picture file is
// told by its first bytes, whatever its name.

// The bytes that tell: the PNG signature, or a BMP file header and the start of its
// information header.
constexpr size_t PICTURE_MARK_BYTES = BMP_START_BYTES;

// Whether a file that begins with `bytes` (its first `size` bytes, or all of a shorter
// file) is a picture file, for both programs: one that the pack tool's readers take as
// a picture, by their own first checks (the PNG signature; or "BM", an information
// header of a size the BMP reader reads, one plane, the pixels behind the headers).
bool starts_like_picture(const uint8_t* bytes, size_t size);

// Whether the file at a DOS path is a picture file by its first bytes. One that cannot
// be opened is not: its reader tells why.
bool is_picture_file(RunState& st, const std::string& path);
