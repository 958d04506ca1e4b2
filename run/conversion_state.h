#pragma once
#include <cstdint>
#include <string>

#include "platform/streams.h"
#include "run/run_state.h"

// The record of one run of vormex2. The batch driver owns it and hands it by reference
// to the drivers; the renderer and the picture readers take only what they use. Beside
// the run's state it holds what the drivers keep of the input being converted: its
// name, a set's member paths, the palette and the input streams. Every field carries
// what the last driver left in it.
struct ConversionState {
    // Declared before the stream slots: the slots use the run's stream buffers and
    // must close first.
    RunState run;
    std::string fname;           // base name of the current input; the naming rule numbers it
    std::string ext;             // extension of the current input, dot included, or empty
    std::string cl_path;         // palette member of a set
    std::string a_path;          // map member of a set
    std::string cg_path;         // pattern member of a set
    std::string base_path;       // a multi-image set without its member suffix
    uint8_t palette[1024] = {};  // raw palette in the first 512 bytes, then the colour table

    // Input streams of the running driver. A driver opens into these slots and leaves
    // them closed when it returns.
    Stream fp1;
    Stream fp2;
    Stream fp3;
};

// Closes every stream slot of the state when it goes out of scope, so that a driver
// leaves its slots closed on every path by construction.
struct SlotsClosedOnExit {
    explicit SlotsClosedOnExit(ConversionState& state) : st(state) {}
    SlotsClosedOnExit(const SlotsClosedOnExit&) = delete;
    SlotsClosedOnExit& operator=(const SlotsClosedOnExit&) = delete;
    ~SlotsClosedOnExit()
    {
        st.fp1.reset();
        st.fp2.reset();
        st.fp3.reset();
    }
    ConversionState& st;
};
