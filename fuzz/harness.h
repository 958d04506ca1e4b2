#pragma once
// What the driver harnesses share. Each run writes the fuzz input as real input files
// into a scratch tree, points conversion_state at it as the batch driver would, calls
// the real driver with its real streams and checks what the driver must leave behind:
// every stream slot closed and no descriptor more than before. A breach aborts, so
// that the fuzzer keeps the input that caused it.
//
// The scratch tree is entered once per process (its own directory under /dev/shm when
// that is writable, else under TMPDIR or /tmp, named with the process number) and
// removed at exit; the trees that failed runs left behind go at the next start:
//   IN/   the input files of the current run
//   OUT/  the BMP files the run writes; emptied after every run
// Every name in it is upper case, so that the upper-cased output paths exist as
// written and no directory has to be searched without regard to case.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz/set_members.h"

// Creates and enters the scratch tree, sends standard output to the null device (the
// drivers print a line for every image) and standard input from it (the key poll
// then never sees a key). Call from LLVMFuzzerInitialize.
void enter_scratch_tree();

// Writes IN/name; for a member that does not exist, nothing.
void put_input(const std::string& name, const uint8_t* data, size_t size);
void put_input(const std::string& name, const std::optional<Bytes>& bytes);

// Sets conversion_state as the batch driver does for a match named `name` found by
// the pattern IN/...: source directory IN/, destination OUT/, fname and ext from the
// name. Returns the input path the driver is called with. Counts the open descriptors
// for end_run.
std::string begin_run(const std::string& name);

// Aborts when a stream slot is still open, a descriptor has leaked since begin_run or
// a BMP in OUT/ is not whole (its header's sizes disagree with its length), then
// removes every file in IN/ and OUT/.
void end_run();
