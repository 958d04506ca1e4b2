#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

// Working blocks and pixel buffers: one block each, released when its holder goes out
// of scope, so every path of a driver releases what it took.
struct BlockRelease {
    void operator()(uint8_t* block) const { std::free(block); }
};
using Block = std::unique_ptr<uint8_t[], BlockRelease>;

// What a block is for. Tests stage an allocation failure by naming the block that
// fails, so that a new allocation elsewhere leaves their cases as they are.
enum class BlockUse {
    MAP_ROW_ORDER,   // a map drivers' block of entries in row order
    MAP_FILE_ORDER,  // a map drivers' block of entries as the file holds them
    RENDER_WORK,     // the tile-map renderer's image with its spare row
    REPEAT_INDEX,    // the renderer's index of placed entries (it can do without)
    SHEET_PIXELS,    // a screen record's pixel buffer
    BITMAP_PIXELS,   // an indexed file's picture buffer
    NONE,            // no block: the fault is off
};

// The test seam: the `occurrence`-th allocation (from 1) for `failing` gets no block.
// Off unless a test or the seam build sets it.
struct AllocationFault {
    BlockUse failing = BlockUse::NONE;
    int occurrence = 1;
    int seen = 0;  // allocations for `failing` so far
};

// The seam's names of the block uses ("render-work", "map-row-order", ...); NONE for
// a name that is none of them.
BlockUse block_use_named(std::string_view name);

// A zero-filled block of `bytes` bytes, or null when it cannot be had.
Block allocate_zeroed(AllocationFault& fault, BlockUse use, size_t bytes);

// A block whose bytes are left as they come, for a user that writes every byte it
// later reads; null when it cannot be had.
Block allocate_unfilled(AllocationFault& fault, BlockUse use, size_t bytes);
