#pragma once
#include "run/run_state.h"

// Takes one waiting key, if any, without waiting. Returns -1 when it was Ctrl+C
// (character 3), which it counts in st.aborts_read, otherwise 0. Every poll consumes
// the key it reads.
int abort_requested(RunState& st);
