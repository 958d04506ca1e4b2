#pragma once
#include <cstddef>
#include <memory>
#include <string>

// The console: standard output for the messages, and the key poll in place of DOS's
// direct console input.

// Makes the standard descriptors safe and installs the signal handling. Call once at
// start, before any file is opened:
// - a closed descriptor 0, 1 or 2 is opened on the null device, so that no file the
//   tool opens later takes its number (the key poll would otherwise read an input);
// - standard input and output pass bytes as they are (no line-end translation);
// - Ctrl+C is counted instead of ending the process, and interrupts no read or write;
// - a reader of standard output that goes away costs the text, never the conversion
//   (SIGPIPE is ignored);
// - the signals and console events that end a session (SIGTERM, SIGHUP; the console
//   closed, the user logging off) remove the temporary file of the output in progress,
//   then the process ends as it would have.
void platform_init();

// What standard input is, learnt at the first poll: a descriptor does not change
// into another kind of file under a running process. The end of a pipe, a socket or
// the null device is final, so once it is read no later poll needs a call; a regular
// file may still grow and is polled every time.
enum class KeySource { UNKNOWN, TERMINAL, STREAM_WITH_END, OTHER, EXHAUSTED };

// Keys read ahead by a thread of their own, where the host cannot tell whether a byte
// is waiting on standard input without reading it (set up by the first poll).
struct KeysReadAhead;

struct KeyPoll {
    KeySource source = KeySource::UNKNOWN;
    std::shared_ptr<KeysReadAhead> read_ahead;
};

// One key read that never waits. Returns the key's byte (3 for a pending Ctrl+C,
// which it consumes), or -1 when no key is waiting. Standard input is read one byte
// at a time, and only when a byte is ready; a terminal is read only while the tool is
// in its foreground process group, so that a background run is never stopped by it.
int read_console_key(KeyPoll& keys);

// Standard output, where every message goes. The messages' texts are code page 932;
// on a terminal whose locale's character set is UTF-8 (as the C library or the
// locale's name has it) they are written in UTF-8 instead (the bytes of paths inside
// them pass as they are), and on a terminal in the plain C or POSIX locale, or none,
// in English. A console that takes characters rather than bytes gets every text as
// the characters its code page 932 bytes stand for, whatever the console's own code
// page. Everywhere else, a pipe, a file, another character set, the texts are the code
// page 932 bytes. A user whose locale names another language than Japanese gets the
// English texts, whatever the character set (see platform/locale.h).
struct ConsoleOut {
    bool catalogue_in_utf8 = false;
    bool catalogue_in_english = false;
    bool takes_characters = false;
    bool on_terminal = false;  // standard output is a terminal (on Windows a console)
    // A lead byte that ended the last write to such a console, kept for the byte that
    // follows it (0: none).
    unsigned char held_lead = 0;

    // What the run's report keeps (run/messages.h writes these; the host layer does not
    // look at them): whether only the texts of problems are written (--quiet), the
    // progress text that quiet holds back, written before a problem that follows it,
    // and the problems written so far.
    bool quiet = false;
    std::string held_progress;
    int problems = 0;
};

// The console of this process: standard output as it is now, in the language of the
// user's locale.
ConsoleOut open_console_out();

// Writes bytes to standard output as they are. A write that fails is dropped: the
// files are the work, the text is only its report.
void console_write(ConsoleOut& console, const char* bytes, size_t length);

// Hands what was written to the terminal or pipe now, so that a line in progress shows
// while its image is built.
void console_flush(ConsoleOut& console);
