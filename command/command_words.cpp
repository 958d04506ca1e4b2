#include "command/command_words.h"

#include <algorithm>
#include <string>
#include <vector>

#include "command/destination.h"
#include "command/options.h"
#include "dos/path.h"
#include "platform/dir_listing.h"
#include "platform/directories.h"
#include "platform/host_path.h"
#include "run/messages.h"

namespace {

// An option word that a user meant as an absolute path: one that exists, or whose
// directory part does, since a pattern's wildcards never exist as a path
// ("/home/me/game/*.SCR"). An option has no second '/' ("/M3").
bool absolute_path_taken_for_option(const std::string& word)
{
    if (word[0] != '/') return false;
    if (host_entry_exists(word)) return true;
    const size_t last_slash = word.rfind('/');
    return last_slash > 0 && is_directory(word.substr(0, last_slash + 1));
}

// Two traps of a POSIX shell, told before anything else of the run, once a word: an
// unquoted wildcard that the shell expanded leaves existing files where the
// destination stands, and an absolute path is taken for an option. Either means that
// a word the user meant was not used, which the exit status tells too.
void print_shell_hints(ConversionState& st, const std::vector<std::string>& words)
{
    std::vector<std::string> told;
    bool have_pattern = false;
    for (size_t i = 1; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (std::find(told.begin(), told.end(), word) != told.end()) continue;
        if (is_option_word(word)) {
            if (absolute_path_taken_for_option(word)) {
                print_line(st.console, MSG_HINT_OPTION, {word});
                told.push_back(word);
            }
        } else if (!have_pattern) {
            have_pattern = true;
        } else if (is_regular_file(host_path_for(st.files.directories, word))) {
            print_line(st.console, MSG_HINT_DESTINATION, {upper_cased(word)});
            told.push_back(word);
        }
    }
    st.errors_reported += static_cast<int>(told.size());
}

// A command line of one word that asks for help as other programs are asked.
bool is_help_word(const std::string& word)
{
    return word == "-h" || word == "-?" || word == "/?";
}

}  // namespace

bool read_command_line(ConversionState& st, Program program, const std::vector<std::string>& words,
                       std::string& first_file_word)
{
    st.src_drive.clear();
    st.src_dir.clear();
    st.dst_drive.clear();
    st.dst_dir.clear();
    st.mode = Mode::MODE_NONE;
    if (words.size() == 2 && is_help_word(words[1])) st.options.help = true;
    bool have_file_word = false;
    for (size_t i = 1; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (is_long_option_word(word)) {
            parse_long_option(st, program, word);
        } else if (is_option_word(word)) {
            parse_option(st, word.c_str());
        } else if (!have_file_word) {
            split_path(word, &st.src_drive, &st.src_dir, nullptr, nullptr);
            first_file_word = word;
            have_file_word = true;
        } else {
            read_destination_word(st, word);
        }
    }
    // Help and version are all such a run does.
    if (!st.options.help && !st.options.version) print_shell_hints(st, words);
    return have_file_word;
}

std::string path_of_match(ConversionState& st, const std::string& match)
{
    split_path(match, nullptr, nullptr, &st.fname, &st.ext);
    return join_path(st.src_drive, st.src_dir, st.fname, st.ext);
}
