#pragma once
#include "command/options.h"
#include "platform/console.h"

// What --help and --version print: English, whatever the locale, since they are what a
// first-time user types; the bytes are ASCII, the same on every console.

// The program's help: the synopsis, the five modes with the files each reads and
// writes, the options, three examples, the exit statuses and where the manual is.
void print_help(ConsoleOut& console, Program program);

// The program's name and version ("vormex2 0.4.0") on the first line, then the
// copyright, the licence and the warranty, as GNU programs print them.
void print_version(ConsoleOut& console, Program program);
