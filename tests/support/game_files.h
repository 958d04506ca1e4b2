#pragma once
// Game files of every mode as no encoder of ours lays them out: each mode's structure
// with random bytes wherever the converter skips them (padding, unused blocks, the
// skipped pattern, the header, data past the last structure), maps with every kind of
// entry (the four attributes, entries marked placed already, numbers with gaps,
// repeats of numbers never placed, a skipped first pattern), files cut short, and
// indexed files whose entries share palettes and overlap. vormex2 converts each of
// them without an error message.
#include <cstdint>
#include <map>
#include <string>

#include "samples/pictures.h"

struct GeneratedGameFile {
    std::string name;                    // what vormex2 is given: the file, or a set's palette member
    std::map<std::string, Bytes> files;  // the files, by name
};

GeneratedGameFile random_game_file(int mode, uint32_t seed);
