#pragma once
#include <cstddef>
#include <initializer_list>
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

extern const Message MSG_USAGE_TITLE;   // usage text, up to the notice line
extern const Message MSG_USAGE_NOTICE;  // the notice line of the usage text
extern const Message MSG_USAGE_BODY;    // usage text, after the notice line
extern const Message MSG_NO_MODE;       // line
extern const Message MSG_NOT_FOUND;     // %s = input pattern, upper-cased
extern const Message MSG_ABORT;         // line
extern const Message MSG_OPEN_SET;      // %s = cl_path, a_path, cg_path
extern const Message MSG_OPEN_FILE;     // %s = input path as received
extern const Message MSG_OUTPUT_PATH;   // %s = bmp_path, upper-cased
extern const Message MSG_IMAGE_DONE;
extern const Message MSG_WRITE_ERROR;
extern const Message MSG_NOT_OVERWRITTEN;   // %s = the output path, upper-cased
extern const Message MSG_UNSUPPORTED_FILE;  // %s = the input path, upper-cased
extern const Message MSG_HINT_DESTINATION;  // line; %s = the word, upper-cased
extern const Message MSG_UNKNOWN_OPTION;    // line; %s = the word as given
// The line that sums a run up (print_summary): the pictures written, the input files
// converted, the problems told; vormex2-pack's, the pictures packed, the game files
// written, the problems. In English each argument is the number with its noun, in the
// singular or the plural ("1 picture", "2 pictures"); in Japanese the number alone.
extern const Message MSG_SUMMARY;       // line; %s = pictures, files, problems
extern const Message MSG_PACK_SUMMARY;  // line; %s = pictures, game files, problems

// vormex2-pack, the way back: its usage text, the pictures it reads and why it
// refuses one. A refused game file is not written.
extern const Message MSG_PACK_USAGE_TITLE;      // usage text of vormex2-pack, up to the notice line
extern const Message MSG_PACK_USAGE_NOTICE;     // the notice line of vormex2-pack's usage text
extern const Message MSG_PACK_USAGE_BODY;       // vormex2-pack's usage text, after the notice line
extern const Message MSG_PICTURE_NOT_FOUND;     // %s = the first picture's path, upper-cased
extern const Message MSG_COLOURS_ROUNDED;       // line; %s = the picture's path, the colours rounded
extern const Message MSG_COLOURS_MERGED;        // line; the same, then those that became another
extern const Message MSG_BMP_NOT_BMP;           // %s = the picture's path
extern const Message MSG_BMP_TRUNCATED;         // %s = the picture's path
extern const Message MSG_BMP_BAD_HEADER;        // %s = the picture's path
extern const Message MSG_BMP_DEPTH;             // %s = the picture's path, its bits per pixel
extern const Message MSG_BMP_COMPRESSION;       // %s = the picture's path
extern const Message MSG_BMP_TOO_MANY_COLOURS;  // %s = the picture's path
extern const Message MSG_BMP_FILE_TOO_LARGE;    // %s = the picture's path
extern const Message MSG_PICTURE_SIZE;          // %s = the picture's path, its width, its height
extern const Message MSG_PICTURE_SIZE_DIFFERS;  // %s = the picture's path, its width, its height
extern const Message MSG_TOO_MANY_PICTURES;     // %s = the picture's path, the most a file holds
extern const Message MSG_TOO_MANY_ENTRIES;      // %s = the picture's path, the most a file holds
extern const Message MSG_PACKED_ENDS;           // %s = the picture's path
extern const Message MSG_PACKED_READS_AS_ONE;   // %s = the picture's path
extern const Message MSG_NARROW_ALONE;          // %s = the picture's path
extern const Message MSG_PAIR_PALETTE;          // %s = the picture's path
extern const Message MSG_PICTURE_USED;          // %s = the picture's path
extern const Message MSG_NOT_PACKED;            // %s = the game file's path, upper-cased

// Where the pictures go, what a match gives, and the picture files a pattern matched.
extern const Message MSG_DESTINATION_CREATED;      // %s = the destination directory, upper-cased
extern const Message MSG_DESTINATION_NOT_CREATED;  // %s = the destination directory, upper-cased
extern const Message MSG_NO_PICTURE;               // %s = the input path, upper-cased
extern const Message MSG_PICTURE_NOT_CONVERTED;    // %s = the matched picture's path, upper-cased
extern const Message MSG_PICTURE_NOT_PACKED;       // %s = the matched picture's path, upper-cased
// Why a PNG picture is refused (image/png_reader.h; run/png_refusal.h picks the text).
extern const Message MSG_PNG_NOT_PNG;     // %s = the picture's path
extern const Message MSG_PNG_BAD_HEADER;  // %s = the picture's path, what is wrong (English)
extern const Message MSG_PNG_DAMAGED;     // %s = the picture's path, what is wrong (English)
extern const Message MSG_PNG_16_BIT;      // %s = the picture's path
extern const Message MSG_PNG_NOT_OPAQUE;  // %s = the picture's path, the first such pixel's x and y
// An indexed picture (BMP or PNG) whose index has no entry in its colour table; %s =
// the picture's path, the first such pixel's x and y, its index, the table's entries.
extern const Message MSG_INDEX_PAST_TABLE;
// vormex2-pack on an existing game file, and the BMP files editors write.
extern const Message MSG_BMP_BAD_RLE;              // %s = the picture's path
extern const Message MSG_COLOURS_IN_FREE_ENTRIES;  // line; %s = the picture's path, the entries changed ("17, 200")
extern const Message MSG_PALETTE_REPLACED;         // line; %s = the picture's path, the entries changed
extern const Message MSG_COLOUR_NOT_IN_PALETTE;    // %s = the picture's path, RRGGBB, x, y
extern const Message MSG_PICTURE_COLOURS;          // %s = the picture's path, its colours
extern const Message MSG_PICTURE_GAP;              // %s = the missing picture's path
extern const Message MSG_CANNOT_ADD;               // %s = the picture's path, the pictures of the game file
extern const Message MSG_SIZE_NOT_EXISTING;        // %s = the picture's path, width, height, the existing ones
extern const Message MSG_GAME_FILE_UNREADABLE;     // %s = the game file's path, upper-cased
extern const Message MSG_PICTURE_CHANGED;          // %s = the picture's path
extern const Message MSG_PARTS_SHARED;             // %s = the picture's path
extern const Message MSG_MOVED_BEHIND;             // line; %s = the picture's path, the member, the bytes
extern const Message MSG_MOVED_TO_END;             // line; %s = the picture's path
extern const Message MSG_PICTURES_ADDED;           // line; %s = the game file's path, the pictures added

extern const Message MSG_PICTURE_TWICE;        // %s = the BMP picture's path, the PNG picture's path
extern const Message MSG_PICTURE_TRUE_COLOUR;  // line; %s = the picture's path

extern const Message MSG_COMMIT_COMPLETED;      // %s = the first member's path, upper-cased
extern const Message MSG_COMMIT_UNDONE;         // %s = the first member's path, upper-cased
extern const Message MSG_COMMIT_NOT_COMPLETED;  // %s = the first member's path, upper-cased

// A game file's lock and the record of a killed run's commit, in a folder that others
// may write to; a commit whose names were not made durable.
extern const Message MSG_LOCK_WAITING;  // line; %s = the game file's path, upper-cased
extern const Message
    MSG_LOCK_UNUSABLE;  // %s = the game file's path, upper-cased, the lock file's path, why (a MSG_WHY_ text)
extern const Message
    MSG_RECORD_REFUSED;  // %s = the game file's path, upper-cased, the record's path, why (a MSG_WHY_ text)
extern const Message MSG_COMMIT_FOR_ANOTHER;  // %s = the game file's path, upper-cased
extern const Message MSG_NOT_DURABLE;         // %s = the game file's path, upper-cased
extern const Message MSG_WHY_LINK;            // why a lock or record is not used
extern const Message MSG_WHY_NOT_A_FILE;      // why a lock or record is not used
extern const Message MSG_WHY_ANOTHER_OWNER;   // why a lock or record is not used
extern const Message MSG_WHY_NO_PERMISSION;   // why a lock is not used
extern const Message MSG_WHY_NOT_OWN;         // why a record is not carried out

extern const Message ERRTEXT_OPEN;  // %s = the file's path, upper-cased
// The open error's text where the file could not be opened or looked for because the
// process (or the system) had no file descriptor left.
extern const Message MSG_TOO_MANY_OPEN_FILES;  // %s = the file's path, upper-cased
extern const Message ERRTEXT_ALLOC;
extern const Message ERRTEXT_XYSIZE;
extern const Message ERRTEXT_UNSUPPORTED;
extern const Message ERRTEXT_NONE;  // the empty text

// Every text above, for the test that holds each UTF-8 text to its code page 932 one.
extern const Message* const MESSAGE_CATALOGUE[];
extern const size_t MESSAGE_CATALOGUE_SIZE;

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
