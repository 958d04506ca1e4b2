/*
 * Serves heap blocks that free themselves, after a counter that can make one chosen request come
 * back null.
 */
#include "platform/memory.h"

namespace {

bool allocation_fails(AllocationFault& fault, BlockUse use)
{
    if (use != fault.failing) return false;
    // Equality fails a single request: with occurrence 2 the first matching one gets its block,
    // the second null, the third a block again.
    return ++fault.seen == fault.occurrence;
}

}  // namespace

BlockUse block_use_named(std::string_view name)
{
    struct Named {
        std::string_view name;
        BlockUse use;
    };
    static constexpr Named NAMES[] = {
        {"map-row-order", BlockUse::MAP_ROW_ORDER}, {"map-file-order", BlockUse::MAP_FILE_ORDER},
        {"render-work", BlockUse::RENDER_WORK},     {"repeat-index", BlockUse::REPEAT_INDEX},
        {"sheet-pixels", BlockUse::SHEET_PIXELS},   {"bitmap-pixels", BlockUse::BITMAP_PIXELS},
    };
    for (const Named& named : NAMES)
        if (named.name == name) return named.use;
    return BlockUse::NONE;
}

Block allocate_zeroed(AllocationFault& fault, BlockUse use, size_t bytes)
{
    if (allocation_fails(fault, use)) return Block{};
    // Zero bytes become one, because calloc may return null for a size of 0 and that would read as
    // failure.
    return Block{static_cast<uint8_t*>(std::calloc(bytes == 0 ? 1 : bytes, 1))};
}

Block allocate_unfilled(AllocationFault& fault, BlockUse use, size_t bytes)
{
    if (allocation_fails(fault, use)) return Block{};
    return Block{static_cast<uint8_t*>(std::malloc(bytes == 0 ? 1 : bytes))};
}
