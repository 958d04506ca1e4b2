#pragma once
// Calling the program's pieces in-process: a fresh run state pointed at a scratch
// directory, the drivers with their output captured, and map entries built by value.
#include <cstdint>
#include <string>

#include "format/tile_layout.h"
#include "platform/output_files.h"
#include "run/conversion_state.h"
#include "tests/support/scratch_dir.h"

// The host that the layers are built for. Windows keeps drives, and its file system
// finds a name in any case of its ASCII letters: a component there in another case is
// used as written, where POSIX takes the stored name from its directory's listing.
#if defined(_WIN32)
constexpr bool LAYERS_ON_WINDOWS = true;
#else
constexpr bool LAYERS_ON_WINDOWS = false;
#endif

// A host path (of single-byte characters) as the host tells entries apart: on Windows
// without regard to the case of letters or to which separator stands, so that two paths
// that name one entry there compare equal; elsewhere as it is.
std::string as_compared(const std::string& host_path);

// A mode driver as the batch driver calls it.
using Driver = int (*)(ConversionState&, std::string&);

// Sets the state's directories as the batch driver would for a pattern in `dir`:
// sources there, outputs in dir/destination ("" for dir itself, else ending in '/').
void point_at(ConversionState& st, const ScratchDir& dir, const std::string& destination = "");

// Calls the driver on `path` with standard output captured into `out`; its result.
int run_driver(ConversionState& st, Driver driver, const std::string& path, std::string& out);

// True when none of the state's stream slots is open.
bool slots_closed(const ConversionState& st);

// Stages the failure of an allocation: the `occurrence`-th block for `use`.
void fail_allocation(ConversionState& st, BlockUse use, int occurrence = 1);

// Starts an output at a DOS path as the image writers do (closed when it cannot be).
OutputFile start_output(HostFiles& files, const std::string& dos_path);

// Writes a whole output of that text at a DOS path; false when it could not be
// started or finished.
bool write_output(HostFiles& files, const std::string& dos_path, std::string_view text);

// A map entry of the given 24-bit pattern number and attribute (to place, by default).
MapEntry map_entry(uint32_t number, uint8_t attribute = 0);
