#pragma once
#include <cstdint>

// The per-image core that the multi-image set and the packed file share: one map
// block from the map stream (conversion_state.fp2) becomes one BMP, its patterns taken
// from the pattern stream (fp3), its colours from the colour table already in
// conversion_state.palette, its name from conversion_state.bmp_path.
//
// A map block is block_size bytes of 4-byte map entries in file order. In order:
// both working blocks (block_size + 64 bytes: the 16 spare entries behind the map
// stay zero), the block read whole, its size looked up by entry count, the output
// path announced, the map put into row order, one pattern skipped when the least
// significant byte of the first entry's pattern number is 2, the image rendered, and
// the output line closed.
//
// pattern_counter receives the patterns this image took from the pattern stream (the
// skipped one included) when the result is 0.
//
// Returns 0 when the BMP was written (a failed row included), -1 when the image could
// not be made: a short map block (no message; it is how the data ends), an allocation
// failure or an unknown size (reported here), a renderer failure (reported there).
int16_t render_map_block(int32_t block_size, int16_t& pattern_counter);
