#pragma once
// The pack tool's round trips: pictures made for a test, written as BMP files, and the
// files of a directory compared before and after.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "samples/pictures.h"
#include "tests/support/bmp_files.h"
#include "tests/support/scratch_dir.h"

// A picture of width x height pixels (multiples of 8) whose cells are drawn at random,
// about half of them repeats of a small pool of cells, so that its tile map has both.
Picture random_picture(int width, int height, uint32_t seed);

// A raw palette of 256 random colours, bit 15 clear, colour 0 not black.
Bytes random_raw_palette(uint32_t seed);

// Writes dir/name as the converter writes a BMP of the picture in the raw palette's
// colours (or in another form).
void put_picture(const ScratchDir& dir, const std::string& name, const Picture& picture, const Bytes& raw_palette,
                 const BmpForm& form = {});

// The regular files in a directory (not below it), by name.
std::map<std::string, Bytes> files_in(const std::string& dir);

// Names of a file map, for messages.
std::string names_of(const std::map<std::string, Bytes>& files);

// Runs a command line through the shell, its output and errors dropped: another
// writer (Pillow, ImageMagick) saving BMP files for the pack tool. Its exit status.
int run_command(const std::string& command);
