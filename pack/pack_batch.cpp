#include "pack/pack_batch.h"

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/command_words.h"
#include "dos/path.h"
#include "pack/pack_file.h"
#include "platform/command_line.h"
#include "platform/dir_search.h"
#include "run/abort_poll.h"
#include "run/errors.h"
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

// One game file. Memory that cannot be had ends that file, with nothing written; the
// run goes on.
void pack_one(PackState& ps, std::string& name)
{
    try {
        pack_game_file(ps, name);
    } catch (const std::bad_alloc&) {
        report_error(ps.st, ERR_ALLOC, "", "");
    } catch (const std::length_error&) {
        report_error(ps.st, ERR_ALLOC, "", "");
    }
}

int pack_names(PackState& ps, int argc, char** argv)
{
    const std::vector<std::string> words = command_line_words(argc, argv);
    ConversionState& st = ps.st;
    // As vormex2 reads its command line: the first file word names the game file (its
    // drive and directory are where the game files are), the last of the others the
    // directory of the pictures.
    std::string name;
    const bool have_name = read_command_line(st, words, name);
    if (!have_name) {
        print_pack_usage(st.console);
        return 255;
    }
    if (!is_conversion_mode(st.mode)) {
        print_line(st.console, MSG_NO_MODE);
        return 255;
    }

    if (!has_wildcards(name)) {
        // One game file, which need not exist yet.
        pack_one(ps, name);
        if (run_ends_after_input(st)) return 1;
    } else {
        const std::vector<std::string> matches = find_matching_files(st.files, name);
        if (matches.empty()) {
            upper_case_in_place(name);
            print_message(st.console, MSG_NOT_FOUND, {name});
            return 1;
        }
        for (const std::string& match : matches) {
            std::string path = path_of_match(st, match);
            pack_one(ps, path);
            if (run_ends_after_input(st)) return 1;
        }
    }
    return exit_status(st);
}

}  // namespace

int run_pack_batch(PackState& ps, int argc, char** argv)
{
    try {
        return pack_names(ps, argc, argv);
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    report_error(ps.st, ERR_ALLOC, "", "");
    return 1;
}
