#pragma once
#include <initializer_list>
#include <string>

#include "platform/host_files.h"
#include "platform/streams.h"

// Outputs are written whole or not at all: each goes to a new temporary file in its
// destination directory and takes its final name only once its last byte is written.
// No file under a final name is ever half-written, a failed write leaves an earlier file
// of that name as it was, a link at the final name is replaced rather than written
// through, and two runs writing the same names leave each file whole from one of them.
//
// Where the host allows it, the temporary file has no name at all (nothing can find
// it, and it vanishes with the process however that ends) and is linked in under its
// final name when that name is free; a name that is taken is replaced through a named
// temporary file, as everywhere else. A named temporary file (.vormex2-<process>-<n>)
// begins with '.', so that no search ever finds it, is made and renamed relative to its
// directory (any name that can be written can be replaced), and is renamed over the
// final name, which the file systems that delay writing flush first, so that a
// replaced file never shows empty after a crash. A run ended by SIGTERM or SIGHUP
// removes every temporary file it has first (see platform_init). While its process has
// it, a temporary file is locked; one that nothing locks is left by a process that is
// gone, and the first output of a later run into its directory removes it.

// Where an output of a DOS path lands on the host.
struct OutputTarget {
    std::string final_path;  // host path, components resolved as for reading
    bool listed = false;     // its name was in its directory's listing (or seen to exist)
    // The host path of the file whose permissions (and owner and group) the output takes,
    // where that is not the file it replaces: a backup takes its original's.
    std::string permissions_of;
};

// The directory part of a host path, its separator included (on Windows the drive
// alone, when there is no separator), or empty for the working directory.
std::string directory_of(const std::string& host_path);

// The name of a host path: what follows its directory part.
std::string name_of(const std::string& host_path);

// The target of a DOS path; false for a path the host cannot address.
bool output_target(HostFiles& files, const std::string& dos_path, OutputTarget& target);

// An output being written: its stream writes the temporary file. Discarded (the
// temporary file closed and removed) when its holder goes without a commit.
struct OutputFile {
    Stream stream;
    std::string temp_path;   // host path of a named temporary file; empty for another
    std::string final_path;  // host path it becomes
    bool unnamed = false;    // the temporary file has no name
    bool created = false;    // the final name is new to its directory's listing
    int in_progress = -1;    // its entry among the temporary files that a signal removes
    int directory = -1;      // the descriptor of its directory, which the run keeps (POSIX)

    OutputFile() = default;
    OutputFile(OutputFile&& other) noexcept;
    OutputFile& operator=(OutputFile&& other) noexcept;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();
    explicit operator bool() const { return static_cast<bool>(stream); }
};

// Creates the temporary file for `target`, a new one: with the permission bits of the
// file it replaces, and its owner and group where this process may give them, or else
// with the permissions an ordinary create gives (0666 less the umask). A closed output when it cannot be
// created, when the final name is a directory or another entry that is neither a
// regular file nor a link, and when it is a regular file that one of `readers` reads
// (the same file on the host, by whatever name it was reached; closed streams are
// passed over): an input is never replaced under its reader.
OutputFile create_output(HostFiles& files, const OutputTarget& target,
                         std::initializer_list<const Stream*> readers = {});

// What putting outputs in place came to.
enum class CommitResult {
    DONE,         // in place (durably, where that was asked)
    NOT_WRITTEN,  // not: every earlier file of the names is as it was (or, for several
                  // members on a host that keeps no second name of a file, whose rename
                  // failed, the record stays for the next run to complete)
    NOT_DURABLE,  // in place, but the host failed to make the names durable
};

// Gives the complete output its final name and closes its stream. NOT_WRITTEN when that
// failed; the temporary file is then removed and an earlier file of the final name
// stays as it was. `durable`: the file's data reaches the disk before it takes the name,
// and the name the directory after it, so that once this returns DONE a crash cannot
// undo it (the game files; the pictures are derived data and are not synced).
CommitResult commit_output(HostFiles& files, OutputFile& output, bool durable = false);

// Gives the temporary file of a complete output a name of its own in its directory
// (linked in, where it had none) and makes its data durable. False when either failed.
// The step before committing several outputs together (member_commit.h).
bool prepare_output_for_commit(HostFiles& files, OutputFile& output);

// Closes the output's stream and removes the temporary file, if any.
void discard_output(OutputFile& output);
