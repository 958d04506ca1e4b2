#pragma once

// Ctrl+C presses not yet read by a poll, on every host: counted by the signal handler
// (POSIX) or the console control handler, which Windows runs in a thread of its own.
// Both calls are safe there. A press is taken with a compare-and-swap, so no press is
// lost between the test and the decrement without masking the signal around them.

void count_interrupt();

// Takes one press; false when none is pending.
bool take_pending_interrupt();
