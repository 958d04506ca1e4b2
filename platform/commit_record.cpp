/*
 * Turns the commit of several files into a short text and back, and judges whether a record read
 * back keeps to its own set of files. The two judgements are separate: parsing looks only at the
 * form of the text and reports through `whole` whether it ended properly, while
 * names_only_own_files looks only at the names and never at `whole`. A record with no entries
 * passes the check of names, so neither answer stands for the other. Nothing here touches the disk
 * or keeps state between calls.
 */
#include "platform/commit_record.h"

#include <algorithm>
#include <cstdint>

#include "dos/cp932.h"

namespace {

constexpr const char* FIRST_LINE = "vormex2 commit record 1";
constexpr const char* END_LINE = "end";

bool all_digits(std::string_view text)
{
    // all_of is true of an empty range, so the test for empty is what refuses a temporary name
    // with no digits on one side of its dash.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Names compared as DOS compares them: ASCII letters without regard to case. A member
// made by one run may be found by another under a name of another case.
bool same_name(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return upper_ascii(static_cast<unsigned char>(x)) == upper_ascii(static_cast<unsigned char>(y));
           });
}

// A backup's name of the member `name`: NAME~ or NAME.~N~.
bool is_backup_name(std::string_view candidate, std::string_view name)
{
    if (candidate.size() <= name.size() || !same_name(candidate.substr(0, name.size()), name)) return false;
    const std::string_view rest = candidate.substr(name.size());
    // For ".~12~" the size is 5 and the two characters from offset 2, "12", are tested. ".~~" has
    // size 3 and holds no number.
    return rest == "~" || (rest.starts_with(".~") && rest.ends_with("~") && rest.size() > 3 &&
                           all_digits(rest.substr(2, rest.size() - 3)));
}

}  // namespace

uint64_t name_hash(std::string_view name)
{
    uint64_t hash = 14695981039346656037ull;
    for (const char c : name) {
        // The cast keeps a byte of 0x80 or more from being sign-extended where char is signed,
        // which would change the upper bits and so the hash.
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

bool is_temporary_name(std::string_view name)
{
    const std::string_view prefix = TEMPORARY_PREFIX;
    if (!name.starts_with(prefix)) return false;
    name.remove_prefix(prefix.size());
    const size_t dash = name.find('-');
    // A second dash falls into the last part and fails there as no digit, so "12-3-4" after the
    // prefix is refused.
    return dash != std::string_view::npos && all_digits(name.substr(0, dash)) && all_digits(name.substr(dash + 1));
}

std::string set_file_name(std::string_view prefix, std::string_view first_member)
{
    if (prefix.size() + first_member.size() <= LONGEST_NAME) return std::string(prefix) + std::string(first_member);
    constexpr size_t HASH_PART = 17;  // '~' and 16 hexadecimal digits
    // With the 16-byte record prefix this leaves 255 - 16 - 17 = 222 bytes. The subtraction is
    // unsigned, so a prefix must stay within 238 bytes.
    const size_t room = LONGEST_NAME - prefix.size() - HASH_PART;
    size_t head = 0;
    while (head < first_member.size()) {
        const size_t next = head + cp932_char_bytes(first_member, head);
        // A two-byte character starting at offset 221 of 222 is left out whole, and the name comes
        // out one byte short of the limit.
        if (next > room) break;
        head = next;
    }
    static constexpr char HEX[] = "0123456789abcdef";
    std::string name = std::string(prefix) + std::string(first_member.substr(0, head)) + "~";
    const uint64_t hash = name_hash(first_member);
    // Highest digit first with leading zeros kept, so there are always the 16 digits that
    // HASH_PART counts.
    for (int shift = 60; shift >= 0; shift -= 4) name += HEX[(hash >> shift) & 0xF];
    return name;
}

std::string commit_record_text(const CommitRecord& record)
{
    std::string text = std::string(FIRST_LINE) + "\n";
    // Names are written without escaping, so they must hold no tab or line feed. A new member's
    // line ends in a tab.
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
        // A last line without its line feed does not count, so a text cut off right after "end" is
        // not whole.
        if (end == std::string::npos) return false;
        line = text.substr(at, end - at);
        at = end + 1;
        return true;
    };
    std::string line;
    if (!next_line(line) || line != FIRST_LINE) return record;
    while (next_line(line)) {
        if (line == END_LINE) {
            // Anything after the end line leaves the record not whole, though its entries are
            // kept.
            record.whole = at == text.size();
            return record;
        }
        const size_t first_tab = line.find('\t');
        const size_t second_tab = first_tab == std::string::npos ? first_tab : line.find('\t', first_tab + 1);
        // Exactly two tabs make an entry; a missing first tab is carried into second_tab, so one
        // test covers both.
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

bool names_only_own_files(const CommitRecord& record, const std::vector<std::string>& members)
{
    std::vector<std::string> finals;
    std::vector<std::string_view> spares;
    for (const CommitEntry& entry : record.entries) {
        const bool member = std::any_of(members.begin(), members.end(), [&](const std::string& name) {
            return same_name(entry.final_name, name) || is_backup_name(entry.final_name, name);
        });
        if (!member || !is_temporary_name(entry.temp_name)) return false;
        if (!entry.old_name.empty() && !is_temporary_name(entry.old_name)) return false;
        // Folded so that two spellings of one name, differing only in case, count as the same file
        // twice.
        std::string folded = entry.final_name;
        for (char& c : folded) c = static_cast<char>(upper_ascii(static_cast<unsigned char>(c)));
        finals.push_back(std::move(folded));
        // Temporary and second names share one list, so a name cannot serve as both, even in
        // different entries. They need no folding, as is_temporary_name takes the prefix in one
        // case only. The views point into `record`, which outlives them.
        spares.push_back(entry.temp_name);
        if (!entry.old_name.empty()) spares.push_back(entry.old_name);
    }
    // adjacent_find sees only neighbours, so both lists must be sorted first.
    std::sort(finals.begin(), finals.end());
    std::sort(spares.begin(), spares.end());
    return std::adjacent_find(finals.begin(), finals.end()) == finals.end() &&
           std::adjacent_find(spares.begin(), spares.end()) == spares.end();
}
