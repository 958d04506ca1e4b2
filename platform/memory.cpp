#include "platform/memory.h"

namespace {
long failure_countdown = 0;
}

void fail_allocation_after(long countdown)
{
    failure_countdown = countdown;
}

Block allocate_zeroed(size_t bytes)
{
    if (failure_countdown > 0 && --failure_countdown == 0) return Block{};
    return Block{static_cast<uint8_t*>(std::calloc(bytes == 0 ? 1 : bytes, 1))};
}
