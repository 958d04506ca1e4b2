#include "command/command_words.h"

#include <algorithm>
#include <string>
#include <vector>

#include "command/destination.h"
#include "command/options.h"
#include "dos/path.h"
#include "platform/dir_listing.h"
#include "platform/host_path.h"
#include "run/messages.h"

namespace {

// The hint of a POSIX shell's trap, told before anything else of the run, once a word:
// an unquoted wildcard that the shell expanded leaves existing files where the
// destination stands. It means that a word the user meant was not used, which the exit
// status tells too.
void print_shell_hints(RunState& st, const std::vector<std::string>& file_words)
{
    std::vector<std::string> told;
    for (size_t i = 1; i < file_words.size(); ++i) {
        const std::string& word = file_words[i];
        if (std::find(told.begin(), told.end(), word) != told.end()) continue;
        if (is_regular_file(host_path_for(st.files.directories, word))) {
            print_problem_line(st.console, MSG_HINT_DESTINATION, {upper_cased(word)});
            told.push_back(word);
        }
    }
    st.errors_reported += static_cast<int>(told.size());
}

// A word that begins with '/' and is an absolute path that a user typed, not a DOS
// option ("/M3", "/m3"): one that holds a second '/' ("/home/me/*.SCR", "/tmp/out/"),
// which no option does, or names an existing file or directory ("/tmp"). On Windows
// too, where '/' separates as '\' does and such a path is on the current drive.
bool is_absolute_path_word(const std::string& word)
{
    return word[0] == '/' && (word.find('/', 1) != std::string::npos || host_entry_exists(word));
}

// The words that ask for the help as other programs are asked, wherever they stand.
bool is_help_word(const std::string& word)
{
    return word == "-h" || word == "-?" || word == "/?";
}

// A long option whose value may be the next word ("--out DIR"), as other programs take it.
bool takes_next_word(Program program, const std::string& word)
{
    return program == Program::PACKER && word == "--out";
}

}  // namespace

bool read_command_line(RunState& st, Program program, const std::vector<std::string>& words,
                       std::string& first_file_word)
{
    st.src_drive.clear();
    st.src_dir.clear();
    st.dst_drive.clear();
    st.dst_dir.clear();
    st.mode = Mode::MODE_NONE;
    std::vector<std::string> file_words;
    bool options_ended = false;
    for (size_t i = 1; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (options_ended) {
            file_words.push_back(word);
        } else if (word == "--") {
            options_ended = true;
        } else if (is_long_option_word(word)) {
            const bool with_next = takes_next_word(program, word) && i + 1 < words.size();
            const std::string option = with_next ? word + "=" + words[++i] : word;
            if (!parse_long_option(st, program, option) && st.options.unknown.empty()) st.options.unknown = word;
        } else if (is_help_word(word)) {
            st.options.help = true;
        } else if (word == "-V" && words.size() == 2) {
            st.options.version = true;
        } else if (is_option_word(word) && !is_absolute_path_word(word)) {
            parse_option(st, word.c_str());
        } else {
            file_words.push_back(word);
        }
    }
    for (size_t i = 0; i < file_words.size(); ++i) {
        if (i == 0)
            split_path(file_words[0], &st.src_drive, &st.src_dir, nullptr, nullptr);
        else
            read_destination_word(st, file_words[i]);
    }
    if (!file_words.empty()) first_file_word = file_words[0];
    // A refused command line, the help and the version are all such a run does.
    if (st.options.unknown.empty() && !st.options.help && !st.options.version) print_shell_hints(st, file_words);
    return !file_words.empty();
}

std::string path_of_match(RunState& st, const std::string& match)
{
    std::string fname, ext;
    split_path(match, nullptr, nullptr, &fname, &ext);
    return join_path(st.src_drive, st.src_dir, fname, ext);
}
