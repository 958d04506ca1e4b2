/*
 * Holds the long help of both programs as two constant texts, and writes the one that fits, or a
 * version notice, to the console it is given. start_batch calls in here after the command line has
 * been read and before it looks for inputs, then ends the run with status 0. Both printing
 * functions choose by Program and send their text through one small helper. The texts repeat by
 * hand rules that the option parsing and the batch code carry out, so a change to an option, a
 * mode or an exit status has to be made here too.
 */
#include "command/help.h"

#include <string_view>

namespace {

// A raw literal, so the backslashes in 'C:\DATA\*.CL' and the line breaks stand as typed; a
// closing parenthesis directly followed by a double quote would end it early. The text starts
// right after the opening parenthesis, which keeps a blank line from coming first. The exit
// statuses are those of start_batch and end_batch. An unknown long option is checked before the
// help, so "-h --bogus" gives 255 and none of this text, while "-h" alone gives 0 although PATTERN
// is absent.
constexpr std::string_view CONVERTER_HELP = R"(Usage: vormex2 -Mn [--png] [--quiet] PATTERN [DESTINATION]
       vormex2 --auto [--png] [--quiet] PATTERN [DESTINATION]
       vormex2 --list [-Mn | --auto] PATTERN
       vormex2 --help | --version

Converts the image data of the game "Vantrell" into 8-bit indexed BMP files.
PATTERN names the game files, with DOS wildcards: '?' is any one character, and
'*' ends the name part (T*CL.DAT matches TITLEA.DAT too: write T????CL.DAT).
Quote it in a POSIX shell. DESTINATION is the directory the pictures go to
(default: the current one), with or without a final separator; one that does
not exist is created as typed, with its parents.

Modes (reads -> writes; a base name longer than six bytes is cut to six
before the number):
  -M0  NAME.CL, NAME.A, NAME.CG (palette, map, patterns; name any member)
         -> NAME.BMP
  -M1  TITLECL.DAT, TITLEA.DAT, TITLECG.DAT (name the CL or CG member)
         -> TITLE1.BMP, TITLE2.BMP, ...
  -M2  NAME.DAT, a packed file of one or two 320x224 pictures
         -> NAME1.BMP, NAME2.BMP
  -M3  NAME.SCR, 73,728-byte screen records
         -> NAME1.BMP, NAME2.BMP, ... (one per record)
  -M4  NAME.DAT, tables of palettes and 96-pixel-wide bitmaps
         -> NAME_1.BMP, NAME_2.BMP, ...

Options:
  -Mn        the conversion mode, 0 to 4 (also /Mn, the letter in either case)
  --auto     in place of -Mn: each file read in the mode whose layout it
             holds (a line names it); files of no mode are passed over, and
             a set is converted once. -Mn converts any file as mode n: use
             --auto where the mode is not known.
  --list     write nothing: each file's mode (as recognised, or as -Mn reads
             it), its pictures and sizes, its palettes, the bytes no picture
             reads
  --png      write PNG files (NAME1.PNG, ...) instead of BMP files
  --quiet    only the lines of problems, then a summary line
  --help     this text (also -h, -? or /?, anywhere)
  --version  the program's version (also -V alone)
  --         the end of the options: every later word is a file word
A word beginning with '/' that holds a second '/', or names an existing file
or directory, is a path (/home/me/game/*.SCR), not an option.

Examples:
  vormex2 -M3 '*.SCR' out/
  vormex2 --auto '*.*' out/
  vormex2 --list '*.*'
  vormex2 -M1 data/TITLECL.DAT pics/
  vormex2 -M0 'C:\DATA\*.CL' 'D:\OUT\'

Exit status:
  0    every match was converted
  1    a message told of a problem (an error, a hint, a file without a
       picture), nothing matched, or the run was stopped (Ctrl+C)
  255  no PATTERN or no mode of 0 to 4 was given, or an unknown --option

The manual: man vormex2 (vormex2.txt beside vormex2.exe on Windows); it and
the README list every message with what to do about it.
)";

// PICTURES is read as the destination word, yet it is where the pictures come from; only --out
// names a directory to be made. "--out patched/" works as well, since read_command_line joins the
// two words into "--out=patched/". The "nothing matched" of status 1 arises only for a NAME with
// wildcards: a plain NAME is handed on without a search, so it may name a file that is still to be
// created. By the six-byte rule, OPENING.SCR goes with OPENIN1.BMP, OPENIN2.BMP and so on, which
// must stay the same in both texts.
constexpr std::string_view PACKER_HELP =
    R"(Usage: vormex2-pack -Mn [--out=DIR] [--backup[=CONTROL]] [--keep-palette] [--quiet] NAME
                    [PICTURES]
       vormex2-pack --auto [options] NAME [PICTURES]
       vormex2-pack --help | --version

Puts edited pictures back into the game's files: reads the pictures that
vormex2 wrote for the game file NAME from the directory PICTURES (default: the
current one) and writes NAME again. NAME may hold DOS wildcards ('?' is any one
character, '*' ends the name part); then every existing file that matches is
rewritten, and picture files among the matches are passed over.

Modes (reads pictures -> writes game files):
  -M0  NAME.BMP -> NAME.CL, NAME.A, NAME.CG (name any member)
  -M1  TITLE1.BMP, TITLE2.BMP, ... -> TITLECL.DAT, TITLEA.DAT, TITLECG.DAT
         (name the CL or CG member)
  -M2  NAME1.BMP, NAME2.BMP -> NAME.DAT, a packed file of one or two 320x224
  -M3  NAME1.BMP, NAME2.BMP, ... -> NAME.SCR, one screen record per picture
  -M4  NAME_1.BMP, NAME_2.BMP, ... -> NAME.DAT, 96-pixel-wide bitmaps
  The picture names are those vormex2 writes (a base name longer than six
  bytes is cut to six before the number).

Options:
  -Mn             the conversion mode, 0 to 4 (also /Mn); a game file that
                  does not hold mode n's layout is not written
  --auto          in place of -Mn: each game file in the mode whose layout it
                  holds; a missing one in the mode its pictures' names say
  --list          write nothing: each game file as vormex2 --list lists it,
                  and whether each picture differs from it (what a pack changes)
  --out=DIR       write the game files into DIR; the originals stay unchanged
  --backup        keep each replaced game file as NAME~; --backup=CONTROL
                  names the backups as cp and mv do: none (off), simple (never:
                  NAME~), numbered (t: NAME.~1~, NAME.~2~, ...) or existing (nil:
                  numbered where numbered ones are there); without CONTROL,
                  VERSION_CONTROL names it where it is set
  --keep-palette  refuse a picture with a colour the game's palette lacks
  --quiet         only the lines of problems, then a summary line
  --help          this text (also -h, -? or /?, anywhere)
  --version       the program's version (also -V alone)
  --              the end of the options: every later word is a file word

Examples:
  vormex2-pack -M1 data/TITLECL.DAT pics/
  vormex2-pack -M3 'data/*.SCR' pics/
  vormex2-pack -M3 --out=patched/ data/OPENING.SCR pics/

Exit status:
  0    every game file was written
  1    a message told of a problem (a refused picture, an error, a hint),
       nothing matched, or the run was stopped (Ctrl+C)
  255  no NAME or no mode of 0 to 4 was given, or an unknown --option

The manual: man vormex2-pack; it and the README list every message with what
to do about it.
)";

void write_text(ConsoleOut& console, std::string_view text)
{
    // The length goes along with the pointer because a string_view does not promise a terminating
    // zero.
    console_write(console, text.data(), text.size());
}

}  // namespace

// When the command line asks for both the help and the version, start_batch calls only this one.
void print_help(ConsoleOut& console, Program program)
{
    // Any Program value other than PACKER gets the converter's text, so a further program would
    // need its own case here and in print_version.
    write_text(console, program == Program::PACKER ? PACKER_HELP : CONVERTER_HELP);
}

void print_version(ConsoleOut& console, Program program)
{
    // The name ends in a space and no line break, so that the version written next lands on the
    // same line. VORMEX2_VERSION has to expand to a string literal: the compiler joins it with the
    // literals after it into one text, which a variable or a number would not allow.
    write_text(console, program == Program::PACKER ? "vormex2-pack " : "vormex2 ");
    // The copyright line is LICENSE's.
    write_text(console, VORMEX2_VERSION
               "\n"
               "Copyright (c) 2026-2027 the vormex2 developers\n"
               "License MIT: <https://opensource.org/licenses/MIT>\n"
               "This is free software: you are free to change and redistribute it.\n"
               "There is NO WARRANTY, to the extent permitted by law.\n");
}
