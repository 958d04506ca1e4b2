#include "command/destination.h"

#include "dos/path.h"
#include "platform/directories.h"
#include "run/errors.h"
#include "run/messages.h"

void read_destination_word(RunState& st, const std::string& word)
{
    std::string fname, ext;
    split_path(word, &st.dst_drive, &st.dst_dir, &fname, &ext);
    // A word ending in its separator, or a drive alone, is a directory as it is; one that
    // names an existing file keeps the DOS reading, its name dropped (a hint tells).
    if ((fname.empty() && ext.empty()) || names_file(st.files, word)) return;
    // The word and a separator, its own where it has one.
    const char separator = st.dst_dir.empty() ? preferred_separator() : st.dst_dir.back();
    st.dst_dir = word.substr(st.dst_drive.size()) + separator;
}

bool make_destination(RunState& st, const std::string& drive, const std::string& dir)
{
    if (dir.empty()) return true;
    const std::string shown = upper_cased(join_path(drive, dir, "", ""));
    switch (make_directories(st.files, drive + dir)) {
        case DirectoryMade::EXISTED: return true;
        case DirectoryMade::CREATED: print_message(st.console, MSG_DESTINATION_CREATED, {shown}); return true;
        case DirectoryMade::FAILED: report_message(st, MSG_DESTINATION_NOT_CREATED, {shown}); return false;
    }
    return false;
}
