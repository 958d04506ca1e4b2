/*
 * Holds one process-wide count, raised by the handlers and lowered by polls.
 */
#include "platform/interrupts.h"

#include <atomic>

namespace {

std::atomic<int> pending_interrupts{0};
static_assert(std::atomic<int>::is_always_lock_free);

}  // namespace

void count_interrupt()
{
    pending_interrupts.fetch_add(1, std::memory_order_relaxed);
}

bool take_pending_interrupt()
{
    int pending = pending_interrupts.load(std::memory_order_relaxed);
    // A failed exchange reloads pending, so the count never goes below zero.
    while (pending > 0)
        if (pending_interrupts.compare_exchange_weak(pending, pending - 1, std::memory_order_relaxed)) return true;
    return false;
}
