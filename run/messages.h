#pragma once
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/console.h"

// The console's own texts, stored as code page 932 bytes exactly as the tool prints
// them, beside them the same text in UTF-8, which a terminal that shows UTF-8 gets
// instead (see ConsoleOut), and an English text of each. The arguments, paths among
// them, are printed as they are.
//
// "Line" texts get a line feed from print_line(); every other text is printed as it
// stands, each "%s" in it taking the next argument byte for byte.
struct Message {
    const char* cp932;
    const char* utf8;
    const char* english;  // the same text in English, "%s" for "%s"
};

// The messages, MSG_... and ERRTEXT_..., each with what its "%s" take: the build makes
// their declarations, texts and catalogue from the table run/messages.txt.
#include "run/message_names.h"

// Every message of the table, in its order, for the tests that hold the texts to each
// other and to the manuals.
extern const Message* const MESSAGE_CATALOGUE[];
extern const size_t MESSAGE_CATALOGUE_SIZE;

// A count as a counted message takes it: in English with its noun, singular or plural
// ("1 picture", "2 pictures"), in Japanese the number alone (the text holds its counter).
std::string count_text(const ConsoleOut& console, size_t count, std::string_view singular, std::string_view plural);

// The text of a message in the console's language and character set, for a message
// that stands inside another one.
std::string_view message_text(const ConsoleOut& console, const Message& message);

// Prints a text, its "%s" taking the arguments in order (a missing one is empty): a
// line of progress ("open", "-->", the end of a picture's line) or a notice that
// changes nothing of the outcome (a destination made, a picture file passed over,
// colours rounded). Under --quiet (console.quiet) it is not written; the last progress
// text since a picture was done is held, for a problem that follows it.
void print_message(ConsoleOut& console, const Message& message, std::initializer_list<std::string_view> args = {});

// Prints text followed by a line feed, as print_message does.
void print_line(ConsoleOut& console, const Message& message, std::initializer_list<std::string_view> args = {});

// Prints a text that tells of a problem (an error, a refusal, a hint, the abort, no
// file found), under --quiet too, and counts it for the summary line. Under --quiet
// the progress text held back is written before it, so that the problem reads as it
// does without the option: behind the output path that it ends the line of, or after
// the "open" line of the input that it is about.
void print_problem(ConsoleOut& console, const Message& message, std::initializer_list<std::string_view> args = {});

// Prints text followed by a line feed, as print_problem does.
void print_problem_line(ConsoleOut& console, const Message& message, std::initializer_list<std::string_view> args = {});

// Prints the line that follows a problem told just before to say what came of it
// (vormex2-pack's "nothing written"): as print_problem does, but not counted again.
void print_problem_outcome(ConsoleOut& console, const Message& message,
                           std::initializer_list<std::string_view> args = {});

// Prints a line that says the run waits (for another run's lock), under --quiet too,
// since a run never waits without a word; it tells of no problem and is not counted.
void print_wait_line(ConsoleOut& console, const Message& message, std::initializer_list<std::string_view> args = {});

// Prints the summary line (MSG_SUMMARY, or MSG_PACK_SUMMARY for vormex2-pack) with the
// counts and the problems told so far, under --quiet too.
void print_summary(ConsoleOut& console, const Message& summary, int pictures, int files);

// Prints the usage text as one line.
void print_usage(ConsoleOut& console);

// Prints vormex2-pack's usage text as one line.
void print_pack_usage(ConsoleOut& console);

// Prints "-->" and the output path, and flushes, so that a terminal shows which
// image is being built while it is built.
void print_output_path(ConsoleOut& console, std::string_view bmp_path);

// Prints the line feed that closes an output line, after its image was written.
void print_image_done(ConsoleOut& console);

// Prints the abort notice as a line, as a problem (the run's outcome is not what was
// asked); used by the batch driver and every driver that polls between images.
void print_abort(ConsoleOut& console);
