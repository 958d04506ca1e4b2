#include "platform/command_line.h"

#include <windows.h>

#include <shellapi.h>

#include <memory>
#include <utility>

#include "platform/windows/wide_text.h"

// The C run-time of MinGW can be linked to expand wildcards in argv before main runs;
// the tool applies the DOS wildcard rule to its pattern itself, and takes its words
// from the system's command line below in any case. Read by the run-time at start-up.
extern "C" {
int _dowildcard = 0;
}

namespace {

struct LocalRelease {
    void operator()(wchar_t** words) const { LocalFree(words); }
};

}  // namespace

std::vector<std::string> command_line_words(int, char**)
{
    std::vector<std::string> words;
    int count = 0;
    const std::unique_ptr<wchar_t*, LocalRelease> wide(CommandLineToArgvW(GetCommandLineW(), &count));
    if (!wide) return words;
    words.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        std::string word = cp932_from_wide(wide.get()[i]);
        // cmd.exe users end a quoted directory in its separator ("my out\"), which the
        // rule of the command line reads as an escaped quote: the word ends in '"'. No
        // Windows name holds a '"', so that one is the separator that was typed.
        if (i > 0 && !word.empty() && word.back() == '"') word.back() = '\\';
        words.push_back(std::move(word));
    }
    return words;
}
