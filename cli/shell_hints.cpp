/*
 * Walks the command line once after the program's name and prints a hint for a word that exists on
 * the host but is read in another role.
 */
#include "cli/shell_hints.h"

#include <algorithm>
#include <string>
#include <vector>

#include "dos/path.h"
#include "platform/dir_listing.h"
#include "platform/host_path.h"
#include "run/messages.h"

void print_shell_hints(ConversionState& st, const std::vector<std::string>& words)
{
    std::vector<std::string> told;
    bool have_pattern = false;
    for (size_t i = 1; i < words.size(); ++i) {
        const std::string& word = words[i];
        // With the words A.SCR B.SCR B.SCR, the second B.SCR stops here.
        if (std::find(told.begin(), told.end(), word) != told.end()) continue;
        if (is_option_word(word)) {
            if (word[0] == '/' && host_entry_exists(word)) {
                print_line(st.console, MSG_HINT_OPTION, {word});
                told.push_back(word);
            }
        } else if (!have_pattern) {
            // The first file word is the pattern, so it is not checked as a destination.
            have_pattern = true;
        } else if (is_regular_file(host_path_for(st.files.directories, word))) {
            print_line(st.console, MSG_HINT_DESTINATION, {upper_cased(word)});
            told.push_back(word);
        }
    }
}
