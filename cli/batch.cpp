#include "cli/batch.h"

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/command_words.h"
#include "dos/path.h"
#include "modes/drivers.h"
#include "platform/command_line.h"
#include "platform/dir_search.h"
#include "run/abort_poll.h"
#include "run/errors.h"
#include "run/messages.h"

namespace {

// The driver of the mode, on one match. Memory that cannot be had ends that file (its
// streams and its output in progress are let go on the way out); the batch goes on.
void dispatch(ConversionState& st, std::string& input_path)
{
    try {
        switch (st.mode) {
            case MODE_SET: convert_set(st, input_path); break;
            case MODE_MULTISET: convert_multi_set(st, input_path); break;
            case MODE_PACKED: convert_packed(st, input_path); break;
            case MODE_SCREENS: convert_screens(st, input_path); break;
            case MODE_INDEXED: convert_indexed(st, input_path); break;
            default: break;
        }
    } catch (const std::bad_alloc&) {
        report_error(st, ERR_ALLOC, "", "");
    } catch (const std::length_error&) {
        report_error(st, ERR_ALLOC, "", "");
    }
}

int convert_matches(ConversionState& st, int argc, char** argv)
{
    const std::vector<std::string> words = command_line_words(argc, argv);
    std::string input_path;  // the pattern first, then each match's full path
    const bool have_pattern = read_command_line(st, words, input_path);
    if (!have_pattern) {
        print_usage(st.console);
        return 255;
    }
    // A mode outside the table converts nothing: it is no mode.
    if (!is_conversion_mode(st.mode)) {
        print_line(st.console, MSG_NO_MODE);
        return 255;
    }

    const std::vector<std::string> matches = find_matching_files(st.files, input_path);
    if (matches.empty()) {
        upper_case_in_place(input_path);
        print_message(st.console, MSG_NOT_FOUND, {input_path});
        return 1;
    }
    for (const std::string& name : matches) {
        input_path = path_of_match(st, name);
        dispatch(st, input_path);
        if (run_ends_after_input(st)) return 1;
    }
    return exit_status(st);
}

}  // namespace

int run_batch(ConversionState& st, int argc, char** argv)
{
    try {
        return convert_matches(st, argc, argv);
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    // The arguments, the hints or the list of matches could not be held.
    report_error(st, ERR_ALLOC, "", "");
    return 1;
}
