#pragma once
#include <cstdint>
#include <cstdio>

#include "platform/memory.h"
#include "platform/streams.h"
#include "run/conversion_state.h"
#include "run/errors.h"
#include "run/output_naming.h"
#include "walk/game_walk.h"

// What the drivers share to convert the pictures that the walk of their input finds
// (walk/game_walk.h): the members given to the walk as the streams that read them, a
// picture's palette and map read from their places, and the fault that ended the walk
// reported as the converter reports it.

// A member for the walk: an open stream and the length its open noted.
MemberSource walked_member(const Stream& stream);

// The same, its bytes read into `bytes` with one call where it is a regular file of
// up to MEMORY_STREAM_LIMIT bytes, so that the walk reads them from memory and leaves
// the stream where it was; else as above.
MemberSource walked_member_in_memory(const Stream& stream, Block& bytes);

// Moves a stream to `at`, or to its end where it cannot be put there (a stream held in
// memory): reads deliver nothing from either, as from past the end of a file.
void seek_or_end_at(std::FILE* stream, uint64_t at);

// Reads the picture's raw palette from `stream` at its place into the state and makes
// the colour table of it. False when it could not be read whole.
bool read_walked_palette(ConversionState& st, std::FILE* stream, const WalkedPicture& picture);

// A picture of modes 1 and 2: both map blocks held, its map read from the map stream
// (st.fp2) at its place, the output announced, the map put into row order, its
// patterns read from the pattern stream (st.fp3) from their place (behind a skipped
// one), the picture written to its target and its line closed. False when the picture
// could not be made: an allocation failure (reported here), a map that could not be
// read whole (no message), a renderer failure (reported there).
bool convert_walked_map(ConversionState& st, const PictureTarget& target, const WalkedPicture& picture);

// The error that the converter reports where a walk ends in a fault.
ErrorKind error_of(WalkFault fault);

// Reports the fault that ended a walk over members the driver has opened: the size
// of a map that no table gives, an indexed entry of no picture pair's size.
void report_walk_fault(ConversionState& st, const GameWalk& walk);
