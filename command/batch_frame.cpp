#include "command/batch_frame.h"

#include "command/command_words.h"
#include "command/destination.h"
#include "command/help.h"
#include "command/picture_files.h"
#include "dos/path.h"
#include "platform/dir_search.h"
#include "run/abort_poll.h"
#include "run/messages.h"

namespace {

// DOS wildcards stand in the name part only; neither '*' nor '?' can be the trail
// byte of a double-byte character.
bool has_wildcards(const std::string& name)
{
    std::string fname, ext;
    split_path(name, nullptr, nullptr, &fname, &ext);
    return (fname + ext).find_first_of("*?") != std::string::npos;
}

// The directory that the program writes into, made before its first output: vormex2's
// destination; the pack tool's --out=DIR, when it has one (its destination word is
// where its pictures are, which making would not fill).
bool make_output_directory(RunState& st, Program program)
{
    if (program == Program::CONVERTER) return make_destination(st, st.dst_drive, st.dst_dir);
    if (st.options.out_dir.empty()) return true;
    std::string drive, dir;
    split_path(with_final_separator(st.options.out_dir), &drive, &dir, nullptr, nullptr);
    return make_destination(st, drive, dir);
}

Batch ended(Program program, int status)
{
    Batch batch;
    batch.program = program;
    batch.ended_with = status;
    return batch;
}

void print_not_found(RunState& st, std::string pattern)
{
    upper_case_in_place(pattern);
    print_problem(st.console, MSG_NOT_FOUND, {pattern});
}

}  // namespace

Batch start_batch(RunState& st, Program program, const std::vector<std::string>& words)
{
    std::string pattern;
    const bool have_file_word = read_command_line(st, program, words, pattern);
    // A word the user mistyped would change what the run does: nothing is done.
    if (!st.options.unknown.empty()) {
        print_problem_line(st.console, MSG_UNKNOWN_OPTION, {st.options.unknown});
        return ended(program, 255);
    }
    st.console.quiet = st.options.quiet;
    if (st.options.help || st.options.version) {
        if (st.options.help)
            print_help(st.console, program);
        else
            print_version(st.console, program);
        return ended(program, 0);
    }
    if (!have_file_word) {
        if (program == Program::PACKER)
            print_pack_usage(st.console);
        else
            print_usage(st.console);
        return ended(program, 255);
    }
    // A mode outside the table converts nothing: it is no mode. Under --auto (and
    // --list) each input brings its own.
    if (!is_conversion_mode(st.mode) && !st.options.auto_mode && !st.options.list) {
        print_problem_line(st.console, MSG_NO_MODE);
        return ended(program, 255);
    }

    Batch batch;
    batch.program = program;
    batch.pattern = pattern;
    batch.by_wildcards = has_wildcards(pattern);
    if (program == Program::PACKER && !batch.by_wildcards) {
        batch.names.push_back(pattern);
        batch.as_given = true;
        return batch;
    }
    batch.names = find_matching_files(st.files, pattern);
    if (batch.names.empty()) {
        print_not_found(st, pattern);
        return ended(program, 1);
    }
    return batch;
}

bool next_input(RunState& st, Batch& batch, std::string& path)
{
    if (batch.ended_with >= 0) return false;
    if (batch.handed > 0 && (st.aborts_read >= 2 || abort_requested(st) != 0)) {
        print_abort(st.console);
        batch.ended_with = 1;
        return false;
    }
    while (batch.taken < batch.names.size()) {
        const std::string& name = batch.names[batch.taken++];
        path = batch.as_given ? name : path_of_match(st, name);
        if (batch.by_wildcards && is_picture_file(st, path)) {
            print_message(st.console,
                          batch.program == Program::PACKER ? MSG_PICTURE_NOT_PACKED : MSG_PICTURE_NOT_CONVERTED,
                          {upper_cased(path)});
            continue;
        }
        if (batch.handed == 0 && !st.options.list && !make_output_directory(st, batch.program)) {
            batch.ended_with = 1;
            return false;
        }
        ++batch.handed;
        return true;
    }
    // Matches that were all pictures: the pattern found no game file.
    if (batch.handed == 0 && !batch.as_given) {
        print_not_found(st, batch.pattern);
        batch.ended_with = 1;
    }
    return false;
}

int end_batch(RunState& st, const Batch& batch)
{
    // A command line refused, the help and the version are no batch to sum up.
    const bool batch_ran = batch.ended_with != 255 && !st.options.help && !st.options.version;
    if (batch_ran && (st.console.quiet || (st.console.on_terminal && st.console.problems > 0))) {
        if (batch.program == Program::PACKER)
            print_summary(st.console, MSG_PACK_SUMMARY, st.pictures_written, st.game_files_written);
        else
            print_summary(st.console, MSG_SUMMARY, st.pictures_written, static_cast<int>(batch.handed));
    }
    if (batch.ended_with >= 0) return batch.ended_with;
    return st.errors_reported > 0 || st.aborts_read > 0 ? 1 : 0;
}
