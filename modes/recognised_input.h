#pragma once
#include <string>

#include "run/run_state.h"
#include "walk/recognise.h"

// The layouts that an input file holds, by the members each mode names from its path
// (the set members in the source drive and directory of the command line, as the
// drivers build them), each member opened only to be read here and closed again.
struct RecognisedInput {
    Recognition recognition;
    // The path that names the file in each mode, as that mode's driver takes it: the
    // path itself, or for mode 1 named by its map member, the set's palette member.
    std::string names[5];
};
RecognisedInput recognise_input(RunState& st, const std::string& path);

// The modes of a recognition as a message shows them: "2" or "2, 3".
std::string modes_text(const Recognition& recognition);

// What --list tells of an input: the mode it is listed in (the one recognised, or the
// command line's), whether its layout checks hold, and its walk in that mode.
struct ListedInput {
    Recognition recognition;  // where recognised
    Mode mode = Mode::MODE_NONE;
    std::string name;  // as the mode's driver takes it
    bool fits = false;
    GameWalk walk;
    WalkSummary summary;
};
// `recognised`: in the mode recognised (none where it fits no mode or several alike);
// else in st.mode.
ListedInput list_input(RunState& st, const std::string& path, bool recognised);

// A walk's pictures as a listing shows them: "3 (320x224 x2, 48x96)", "0".
std::string pictures_text(const GameWalk& walk);
