#pragma once

// The console key poll, in place of DOS's direct console input.

// Makes the standard descriptors safe and installs the Ctrl+C counter. Call once at
// start, before any file is opened:
// - a closed descriptor 0, 1 or 2 is opened on the null device, so that no file the
//   tool opens later takes its number (the key poll would otherwise read an input);
// - SIGINT is counted instead of ending the process, and interrupts no read or write.
void platform_init();

// One key read that never waits. Returns the key's byte (3 for a pending Ctrl+C,
// which it consumes), or -1 when no key is waiting. Standard input is read one byte
// at a time, and only when a byte is ready; a terminal is read only while the tool is
// in its foreground process group, so that a background run is never stopped by it.
int read_console_key();
