#pragma once
#include "run/conversion_state.h"

// Runs one whole invocation on the run's state: reads the arguments into it, searches
// for the files that match the input pattern, hands each to the driver of the chosen
// mode and polls for Ctrl+C after each. Returns the exit status: 255 when the command
// line names no input or selects no mode, 0 otherwise.
int run_batch(ConversionState& st, int argc, char** argv);
