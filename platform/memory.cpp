#include "platform/memory.h"

namespace {
long failure_countdown = 0;
}

void fail_allocation_after(long countdown)
{
    failure_countdown = countdown;
}

namespace {
bool allocation_fails()
{
    return failure_countdown > 0 && --failure_countdown == 0;
}
}  // namespace

Block allocate_zeroed(size_t bytes)
{
    if (allocation_fails()) return Block{};
    return Block{static_cast<uint8_t*>(std::calloc(bytes == 0 ? 1 : bytes, 1))};
}

Block allocate_unfilled(size_t bytes)
{
    if (allocation_fails()) return Block{};
    return Block{static_cast<uint8_t*>(std::malloc(bytes == 0 ? 1 : bytes))};
}
