#pragma once
#include "run/conversion_state.h"

// Reads one option word (its first byte is '-' or '/'). "-Mn", the letter in either
// case, sets st.mode to n as a "%d" conversion reads it, kept to 16 bits; -M without a
// readable number sets MODE_NONE. Other options have no effect. Always returns 0.
int parse_option(ConversionState& st, const char* argument);
