#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

// Working blocks and pixel buffers: one block each, released when its holder goes out
// of scope, so every path of a driver releases what it took.
struct BlockRelease {
    void operator()(uint8_t* block) const { std::free(block); }
};
using Block = std::unique_ptr<uint8_t[], BlockRelease>;

// A zero-filled block of `bytes` bytes, or null when it cannot be had.
Block allocate_zeroed(size_t bytes);

// A block whose bytes are left as they come, for a user that writes every byte it
// later reads; null when it cannot be had. Counts for the test seam like the above.
Block allocate_unfilled(size_t bytes);

// Test seam: makes the allocation that comes `countdown` allocations from now fail
// (1 = the next one); 0 turns the failure off.
void fail_allocation_after(long countdown);
