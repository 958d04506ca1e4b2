#include "modes/input_streams.h"

#include "dos/path.h"
#include "platform/host_files.h"
#include "platform/stream_io.h"
#include "run/commit_recovery.h"
#include "run/errors.h"
#include "run/messages.h"

bool open_input(ConversionState& st, Stream& slot, std::string& path, size_t read_ahead)
{
    slot = open_for_reading(st.run.files, path, read_ahead);
    if (slot) {
        // A set's members fill the key slot by slot; a file's is its first stream.
        const size_t member = &slot == &st.fp1 ? 0 : &slot == &st.fp2 ? 1 : 2;
        if (member < st.run.input_key.members) st.run.input_key.files[member] = slot.identity;
        return true;
    }
    upper_case_in_place(path);
    report_error(st.run, ErrorKind::ERR_OPEN, path);
    return false;
}

int refuse_unsupported_name(ConversionState& st, std::string& path)
{
    upper_case_in_place(path);
    report_message(st.run, MSG_UNSUPPORTED_FILE, {path});
    return -1;
}

bool begin_file_input(ConversionState& st, const std::string& path)
{
    st.run.input_key = InputKey{1, {}, host_path_in(st.run.files, path)};
    // What a killed pack left half put in place of the file is completed before it is read.
    if (!recover_single_file(st.run, st.run.input_key.path, upper_cased(path))) return false;
    print_message(st.run.console, MSG_OPEN_FILE, {path});
    return true;
}

bool begin_set_input(ConversionState& st, const SetPaths& members, SetLock& lock)
{
    st.cl_path = members.cl_path;
    st.a_path = members.a_path;
    st.cg_path = members.cg_path;
    st.base_path = members.base_path;
    st.run.input_key = InputKey{3, {}, host_path_in(st.run.files, st.cl_path)};
    // Read under the set's shared lock, never while a pack puts its members in place, and
    // after what a killed pack left half put in place is completed.
    const std::vector<std::string> member_paths{st.run.input_key.path, host_path_in(st.run.files, st.a_path),
                                                host_path_in(st.run.files, st.cg_path)};
    if (!take_game_file(st.run, member_paths, upper_cased(st.cl_path), LockKind::SHARED, lock)) return false;
    print_message(st.run.console, MSG_OPEN_SET, {st.cl_path, st.a_path, st.cg_path});
    return true;
}

bool open_memory_streams(const Stream& file, Block& bytes, Stream& first, Stream& second)
{
    first.reset();
    second.reset();
    size_t size = 0;
    if (!read_whole_file(file, MEMORY_STREAM_LIMIT, bytes, size)) return false;
    first = Stream{open_memory_stream(bytes.get(), size), FileIdentity{}};
    if (first) second = Stream{open_memory_stream(bytes.get(), size), FileIdentity{}};
    if (second) return true;
    // Reached when either stream could not be had; closing the first leaves the caller with both
    // or none.
    first.reset();
    return false;
}

void seek_or_end(std::FILE* stream, long offset, int whence)
{
    if (std::fseek(stream, offset, whence) != 0) std::fseek(stream, 0, SEEK_END);
}
