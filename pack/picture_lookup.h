#pragma once
#include <cstdint>
#include <string>

#include "dos/numbered_name.h"
#include "image/decoded_picture.h"
#include "image/picture_format.h"
#include "pack/pack_state.h"

// The picture files of a game file: the names that vormex2 writes for it in the
// destination directory (the naming rule: the base name cut to six bytes and numbered,
// mode 4 with an underscore, mode 0 unnumbered, mode 1 after the set base), found
// without regard to case, and read into a decoded picture.

// Whose pictures: the name they are named after and how they are numbered.
struct PictureNaming {
    std::string source;
    OutputNumbering numbering = OutputNumbering::PLAIN;
};

// Picture `number`'s file.
struct PictureFile {
    int number = 0;
    std::string path;  // the DOS path, as the console shows it
    std::string key;   // the host path that was found
    PictureFormat format = PictureFormat::BMP;
    bool found = false;
    std::string png_path;  // where a BMP was found and a PNG of the number too: its path
    // Not found because its directory could not be listed for want of a descriptor:
    // there may well be such a file.
    bool out_of_descriptors = false;
};

// Finds picture `number`'s file: its BMP name, else the same name with ".PNG" (as
// vormex2 --png writes it); the path is the BMP name's when there is neither. Both
// there is a picture that cannot be told (read_picture refuses it, naming both).
PictureFile find_picture(PackState& ps, const PictureNaming& naming, int number);

// The refusal of a picture file that was not found: not there, or not looked for as
// the descriptors ran out.
void refuse_missing_picture(PackState& ps, const PictureFile& file);

// The highest number of a picture of `naming` in the directory where `file` was looked
// for (0 for none, and for unnumbered pictures): a number above the last picture
// found tells of a gap. A name another base name gives by the same six-byte cut
// counts too (TITLE11.BMP is TITLE's eleventh and TITLE1X's first).
int highest_picture_number(PackState& ps, const PictureNaming& naming, const PictureFile& file);

// Reads and decodes a found picture file for the game file `game_key`. `announce`
// prints its "open" line first, and for a true-colour picture the line that says its
// colours are matched to the game's palette by colour alone. REFUSED after the message that says why it cannot be
// used (counted as an error).
enum class PictureRead { READ, REFUSED };
PictureRead read_picture(PackState& ps, const PictureFile& file, const std::string& game_key, bool announce,
                         DecodedPicture& picture);

// The same read without any line, for a picture read again while its game file is
// written: false when it can no longer be read as it was.
bool read_picture_again(PackState& ps, const PictureFile& file, DecodedPicture& picture);
