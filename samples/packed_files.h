#pragma once
// Packed files (mode 2): the palettes, map blocks and patterns of 320 x 224 images,
// each kind in an area of its own.
#include "samples/multi_sets.h"

// A one-palette file: palette, map block at 512, patterns at 4992. The map's first
// two entries have attribute 0 and pattern numbers below 65536, so that the 512 bytes
// after the palette, read as the next palette, end the file.
Bytes packed_one_palette(const SetImage& image);

// A two-palette file: palettes at 0 and 512, map blocks at 1024 and 5504, patterns at
// 9984, image 2's right behind image 1's. Colour 0 of the second palette must not be
// black: its two bytes tell the layout.
Bytes packed_two_palettes(const SetImage& first, const SetImage& second);

// A one-palette file that holds two images by the way the file is read: the second
// entry of image 1's map has attribute 0x40, so the bytes 512 to 1023 (the start of
// image 1's map) become image 2's palette, and the 4480 bytes from 4992 (image 1's
// patterns) image 2's map block. Image 1 is built for that: its cells cycle through 70
// patterns that are image 2's map entries cut into 64-byte pieces, its map block
// numbers them 0 to 69 over and over. Image 2's own patterns follow from 9472.
struct ChainedPackedFile {
    Bytes file;
    Picture first_picture;  // image 1, 320 x 224, in the colours of first_palette
    Bytes second_palette;   // the raw palette image 2 is shown in
};
ChainedPackedFile packed_one_palette_chained(const Bytes& first_palette, const Picture& second_picture);
