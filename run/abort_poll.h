#pragma once
#include "run/conversion_state.h"

// Takes one waiting key, if any, without waiting. Returns -1 when it was Ctrl+C
// (character 3), which it counts in st.aborts_read, otherwise 0. Every poll consumes
// the key it reads.
int abort_requested(ConversionState& st);

// The batch driver's poll after each input. The first abort ends only the input being
// converted; a second one, read by a driver or by this poll, ends the run: true, after
// the abort message.
bool run_ends_after_input(ConversionState& st);

// The run's exit status once every input was taken: 1 when an error message was
// printed or an abort read, else 0.
int exit_status(const ConversionState& st);
