#pragma once

// Runs one whole invocation: reads the arguments into conversion_state, searches for
// the files that match the input pattern, hands each to the driver of the chosen
// mode and polls for Ctrl+C after each. Returns the exit status: 255 when the command
// line names no input or selects no mode, 0 otherwise.
int run_batch(int argc, char** argv);
