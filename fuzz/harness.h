#pragma once
// What the harnesses share.
//
// The driver harnesses run a driver at memory speed: each run gets a fresh
// ConversionState whose file layer is in memory (platform/memory_files.h), its inputs
// cut from the fuzz input, and the BMP files the driver writes are collected there.
// Nothing touches the file system. Afterwards the harness checks what the driver must
// leave behind: every stream slot closed, no stream of the run still open, every output
// in OUT/ and a whole 8-bit BMP. A breach aborts, so that the fuzzer keeps the input
// that caused it.
//
// The inputs lie in IN/ and the outputs go to OUT/ (names in upper case, as the
// outputs are named): the driver is called with the path IN\<name>, its source
// directory IN\ and its destination OUT\, as the batch driver would set them for a
// match of the pattern IN\....
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/set_members.h"
#include "run/conversion_state.h"

// Prints "harness: <what>" and aborts.
[[noreturn]] void fail(const std::string& what);

// Sends standard output nowhere (the drivers print a line for every image) and takes
// standard input from the null device (the key poll then never sees a key). Call from
// LLVMFuzzerInitialize.
void quieten_console();

// For the driver harnesses, after quieten_console: standard input becomes a file of
// keys that presses Ctrl+C at the key poll after the images-th image (an entry of an
// indexed file; a mode 0 set has one image and no poll). Every run reads it from its
// start. A few bytes of input can describe dozens of images, the tile maps of a long
// multi-image set or packed file, each costing a whole rendering and most of them
// taking the paths of the first ones again; the run ends after a few, through the
// drivers' abort path, which the fuzzer so covers as well. An indexed file's run ends
// after two entries: one size field can make an entry's second picture 1.5 MiB, whose
// rows past the end of a short file are zeros written into fresh pages, and the
// entries after the second take the paths of the first two again. Output names with
// two-digit numbers are the paths harness's part.
constexpr int IMAGES_BEFORE_ABORT = 4;
constexpr int ENTRIES_BEFORE_ABORT = 2;
void press_ctrl_c_after_images(int images);

// Aborts unless the bytes are a whole BMP as the image writers write one: its header's
// sizes agree with each other and with the length, 8 bits a pixel, the pixel rows at
// 1078, a width that is a multiple of 4.
void check_bmp(const uint8_t* bytes, size_t size, const std::string& name);

// One driver run over inputs in memory. Put the inputs, call begin_run, the driver
// with (st, path), then end_run.
struct DriverRun {
    ConversionState st;
    std::string path;  // the input path for the driver
};

// Makes IN/name an input of the next run, replacing what the last run had there; a
// member that does not exist is none. Every harness puts the same names every run.
void put_input(const std::string& name, const uint8_t* data, size_t size);
void put_input(const std::string& name, const MemberCut& member);

// Points the run's state at the inputs, for the input `name`.
void begin_run(DriverRun& run, const std::string& name);

// The checks above, then forgets the run's outputs.
void end_run(DriverRun& run);
