#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "format/mode.h"
#include "image/picture_format.h"
#include "platform/console.h"
#include "platform/host_files.h"
#include "platform/memory.h"
#include "platform/streams.h"

// What a run of either program keeps: the command line's mode, paths and long
// options, what the host keeps for the run, the console, the counts that make the
// exit status and the summary line, and the outputs written. The batch frame
// (command/) fills it from the command line; each program's own record holds it
// (ConversionState for vormex2, PackState for vormex2-pack). It starts empty and is
// never cleared as a whole: the batch frame resets only the paths and the mode.
//
// Texts are held whole, however long: a path cut to a fixed buffer would name another
// file.

// How vormex2-pack keeps a game file that it replaces, as cp and mv name the ways:
// not at all, as NAME~, as NAME.~1~, NAME.~2~, ..., or numbered where numbered ones
// are there already and else as NAME~.
enum class BackupControl { NONE, SIMPLE, NUMBERED, EXISTING };

// What the long options of the command line asked for (words that begin with "--";
// each program takes its own, and a word that is none of them refuses the command line).
struct LongOptions {
    bool help = false;                           // --help, or -h, -? or /? anywhere
    bool version = false;                        // --version, or a command line of the one word -V
    bool quiet = false;                          // --quiet: only the lines of problems, then the summary line
    std::string unknown;                         // the first word that begins with "--" and is no option of the program
    std::string out_dir;                         // vormex2-pack --out=DIR: the game files are written there
    BackupControl backup = BackupControl::NONE;  // vormex2-pack --backup[=CONTROL]
    bool keep_palette = false;  // vormex2-pack --keep-palette: a colour the game's palette lacks is refused
    PictureFormat picture_format = PictureFormat::BMP;  // vormex2 --png: the format the pictures are written in
    bool auto_mode = false;  // --auto: each input read in the mode whose layout it holds, in place of -Mn
    bool list = false;       // --list: each input's mode, pictures and unread bytes, nothing written
};

// The input whose outputs are being written: the files of a set (any member names the
// set), or the file itself, by their identity on the host (device and file number; on
// Windows volume and file index), as each was opened. Where an identity is not known
// (files in memory, a game file not written yet), by the host path of the palette
// member or the file.
struct InputKey {
    size_t members = 0;  // 1 for a file, 3 for a set
    FileIdentity files[3];
    std::string path;
};

inline bool same_input(const InputKey& a, const InputKey& b)
{
    if (a.members != b.members) return false;
    bool identified = a.members > 0;
    for (size_t i = 0; i < a.members; ++i) identified = identified && a.files[i].known && b.files[i].known;
    if (!identified) return a.path == b.path;
    for (size_t i = 0; i < a.members; ++i)
        if (!same_file(a.files[i], b.files[i])) return false;
    return true;
}

// The outputs a run wrote, each with the input it was written for, in little memory
// however many there are: the inputs once each, the paths one after another in one
// text (each behind its length in two bytes), and an open-addressed table of where
// they begin (run/written_outputs.h).
struct WrittenOutputs {
    struct Slot {
        uint32_t path_at = 0;
        uint32_t input = UINT32_MAX;  // UINT32_MAX: free
    };
    std::vector<InputKey> inputs;
    std::string paths;
    std::vector<Slot> slots;  // a power of two of them, at most 7 in 10 taken
    size_t taken = 0;
};

struct RunState {
    Mode mode = Mode::MODE_SET;
    std::string src_drive;  // drive of the input pattern ("C:") or empty
    std::string src_dir;    // directory of the input pattern, with its final separator
    std::string dst_drive;  // drive of the destination argument or empty
    std::string dst_dir;    // directory of the destination argument or empty
    LongOptions options;

    // What the host keeps for the run: the directories it has looked at and the
    // streams' buffers.
    HostFiles files;
    KeyPoll keys;
    ConsoleOut console;
    AllocationFault allocation_fault;  // off except in tests and the seam build

    // What the run's outcome is made of: the exit status is 1 once an error message was
    // printed or an abort read.
    int errors_reported = 0;
    int aborts_read = 0;        // Ctrl+C presses and bytes 3 taken by the polls
    int outputs_announced = 0;  // "-->" lines printed: the pictures begun
    // What the summary line counts: the pictures written whole (vormex2), or packed into
    // a game file written (vormex2-pack), and vormex2-pack's game files written (or
    // left as they were, no edit changing them).
    int pictures_written = 0;
    int game_files_written = 0;

    // The input whose outputs are being written. An output that this run wrote for
    // another input is not overwritten.
    InputKey input_key;
    WrittenOutputs written_outputs;  // final host path -> its input
};
