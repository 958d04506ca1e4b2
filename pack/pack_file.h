#pragma once
#include <string>
#include <vector>

#include "pack/pack_state.h"

// Packs one game file of ps.run.mode, named as vormex2 is given it (mode 0 any member
// of the set, mode 1 the CL or CG member, modes 2 to 4 the file), from the pictures
// that vormex2 writes for that name in the destination directory: numbered from 1 up
// to the first missing one (mode 0: one, unnumbered). Every member of the game file is
// written to a temporary file and renamed over its name once all are complete; any
// refusal (a picture the mode cannot hold, a BMP it cannot read, no picture at all)
// is printed, and nothing is written for the file.
void pack_game_file(PackState& ps, std::string& name);

// Under --auto, the mode of the game file `name` into ps.run.mode, and `name` as that
// mode's driver takes it: the mode whose layout the file holds, or for a file that is
// not there (or empty) the one mode that names pictures of the destination as they are
// named. False after its line where there is none: a file of no layout (passed over,
// counted as a problem only when named without wildcards), one of several modes alike,
// no mode. `sets_done` keeps the sets chosen before, each packed once.
bool choose_pack_mode(PackState& ps, std::string& name, bool by_wildcards, std::vector<std::string>& sets_done);

// --list: the game file `name` listed as vormex2 --list lists it (in ps.run.mode, or
// `recognised`), then each picture file of it: as in the game file, different (a pack
// writes it), not there, or past the file's pictures (a pack adds it). Writes nothing.
void list_game_file(PackState& ps, std::string& name, bool recognised, std::vector<std::string>& sets_done);
