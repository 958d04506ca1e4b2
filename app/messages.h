#pragma once
// The console's own texts, stored as code page 932 bytes exactly as the tool prints
// them. Each definition in messages.cpp shows its text in UTF-8 above it.
//
// "Line" texts get a line feed from print_line(); every other text is a printf format
// printed as it stands.

extern const char MSG_USAGE_TITLE[];   // usage text, up to the notice line
extern const char MSG_USAGE_NOTICE[];  // the notice line of the usage text
extern const char MSG_USAGE_BODY[];    // usage text, after the notice line
extern const char MSG_NO_MODE[];       // line
extern const char MSG_NOT_FOUND[];     // format, %s = input pattern, upper-cased
extern const char MSG_ABORT[];         // line
extern const char MSG_OPEN_SET[];      // format, %s = cl_path, a_path, cg_path
extern const char MSG_OPEN_FILE[];     // format, %s = input path as received
extern const char MSG_OUTPUT_PATH[];   // format, %s = bmp_path, upper-cased
extern const char MSG_IMAGE_DONE[];    // format
extern const char MSG_WRITE_ERROR[];   // format

extern const char ERRTEXT_OPEN[];
extern const char ERRTEXT_ALLOC[];
extern const char ERRTEXT_XYSIZE[];
extern const char ERRTEXT_UNSUPPORTED[];

// Prints text followed by a line feed.
void print_line(const char* text);

// Prints the usage text as one line.
void print_usage();

// Prints "-->" and the output path, and flushes, so that a terminal shows which
// image is being built while it is built.
void print_output_path(const char* bmp_path);

// Prints the line feed that closes an output line, after its image was written.
void print_image_done();

// Prints the abort notice as a line; used by the batch driver and every driver
// that polls between images.
void print_abort();
