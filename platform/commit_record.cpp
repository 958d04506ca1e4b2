/*
 * Converts a commit record to text and back, touching no file itself. Names are written unescaped,
 * so they must hold no tab or newline. Parsing stops at the first malformed line but keeps the
 * entries before it, so a caller must look at whole before relying on them.
 */
#include "platform/commit_record.h"

namespace {

constexpr const char* FIRST_LINE = "vormex2 commit record 1";
constexpr const char* END_LINE = "end";

}  // namespace

std::string commit_record_text(const CommitRecord& record)
{
    std::string text = std::string(FIRST_LINE) + "\n";
    for (const CommitEntry& entry : record.entries)
        text += entry.final_name + "\t" + entry.temp_name + "\t" + entry.old_name + "\n";
    if (record.whole) text += std::string(END_LINE) + "\n";
    return text;
}

CommitRecord parse_commit_record(const std::string& text)
{
    CommitRecord record;
    size_t at = 0;
    const auto next_line = [&](std::string& line) {
        const size_t end = text.find('\n', at);
        // A line without its newline counts as cut off: a text ending in a bare "end" leaves whole
        // false.
        if (end == std::string::npos) return false;
        line = text.substr(at, end - at);
        at = end + 1;
        return true;
    };
    std::string line;
    if (!next_line(line) || line != FIRST_LINE) return record;
    while (next_line(line)) {
        if (line == END_LINE) {
            record.whole = at == text.size();
            return record;
        }
        const size_t first_tab = line.find('\t');
        // A missing first tab is passed on as npos, since npos + 1 would wrap to 0 and search from
        // the start.
        const size_t second_tab = first_tab == std::string::npos ? first_tab : line.find('\t', first_tab + 1);
        // Exactly two tabs are required; "a", tab, "b", tab gives an empty old name.
        if (second_tab == std::string::npos || line.find('\t', second_tab + 1) != std::string::npos) return record;
        CommitEntry entry{line.substr(0, first_tab), line.substr(first_tab + 1, second_tab - first_tab - 1),
                          line.substr(second_tab + 1)};
        // Names of this directory only, none empty but the old one.
        for (const std::string* name : {&entry.final_name, &entry.temp_name, &entry.old_name})
            if (name->find('/') != std::string::npos || *name == "." || *name == "..") return record;
        if (entry.final_name.empty() || entry.temp_name.empty()) return record;
        record.entries.push_back(std::move(entry));
    }
    return record;
}
