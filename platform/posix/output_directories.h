#pragma once
#include <string>

#include "platform/commit_record.h"
#include "platform/host_files.h"

// The directories that outputs go to, by descriptor: temporary files are made, renamed
// and removed relative to their directory, so that a name that can be written can be
// replaced however long the path before it.

// The descriptor of the host directory `dir` (ending in '/', or empty for the working
// directory), opened at the run's first output there and kept for the run; -1 when it
// cannot be opened. At that first output the temporary files that processes now gone
// left there are removed (see output_files.h), unless a commit record stands there,
// whose files the run that completes it needs.
int output_directory(HostFiles& files, const std::string& dir);

// The n-th temporary name of this process: .vormex2-<process>-<n>.
std::string temporary_name(HostFiles& files, unsigned n);
