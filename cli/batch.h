#pragma once
#include "run/conversion_state.h"

// Runs one whole invocation on the run's state: reads the arguments into it, searches
// for the files that match the input pattern, hands each to the driver of the chosen
// mode and polls for Ctrl+C after each. Returns the exit status:
//   255  the command line names no input, or selects no mode of 0 to 4;
//   1    an error message was printed, nothing matched, or an abort was read;
//   0    every match was converted to its end.
// No exception leaves it: memory that cannot be had ends the file being converted, or
// the run when the list of matches cannot be held, with the allocation message.
int run_batch(ConversionState& st, int argc, char** argv);
