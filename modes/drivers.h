#pragma once
#include <string>

#include "run/conversion_state.h"

// The mode drivers, as the batch driver calls them: each takes the run's state and the
// full path of one matching input file, converts what it holds, prints its own
// progress and errors, and leaves the state's stream slots closed. Results are 0 or -1
// as each driver's own file says; the batch driver ignores them.
//
// The argument is the batch driver's input path buffer: a driver may upper-case it in
// place (it does so when it reports that the file cannot be opened).

int convert_set(ConversionState& st, std::string& path);        // mode 0: modes/set.cpp
int convert_multi_set(ConversionState& st, std::string& path);  // mode 1: modes/multi_set.cpp
int convert_packed(ConversionState& st, std::string& path);     // mode 2: modes/packed.cpp
int convert_screens(ConversionState& st, std::string& path);    // mode 3: modes/screens.cpp
int convert_indexed(ConversionState& st, std::string& path);    // mode 4: modes/indexed.cpp
