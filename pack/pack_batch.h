#pragma once
#include "pack/pack_state.h"

// vormex2-pack -Mn NAME [drive&dir]: one whole run. Reads the arguments as vormex2
// does (options anywhere, the first file word NAME, the last other word the directory
// of the pictures), then packs NAME, or with wildcards every existing file that
// matches it, from its pictures, polling for Ctrl+C after each. Returns the exit
// status:
//   255  the command line names no game file, or selects no mode of 0 to 4;
//   1    an error message or a refusal was printed, nothing matched, or an abort was read;
//   0    every game file was written.
// No exception leaves it.
int run_pack_batch(PackState& ps, int argc, char** argv);
