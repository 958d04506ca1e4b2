#include "platform/host_path.h"

#include "dos/cp932.h"
#include "dos/path.h"
#include "platform/windows/wide_text.h"

// Windows has drives and finds names without regard to case itself, so a DOS path
// needs little mapping here: the drive stays, the separators become '/', and the
// components are the file system's to find. The listings of HostDirectories are not
// needed.

bool host_text_of(const std::string& dos_path, std::string& mapped)
{
    mapped = dos_path;
    for (size_t i = 0; i < mapped.size(); i += cp932_char_bytes(mapped, i))
        if (mapped[i] == '\\' && cp932_char_bytes(mapped, i) == 1) mapped[i] = '/';
    // A text that is not code page 932 has no UTF-16 form, and no Windows name is made
    // of anything else.
    std::wstring wide;
    return wide_from_cp932(mapped, wide);
}

std::string resolve_components(HostDirectories&, const std::string& mapped, bool& last_found)
{
    // Whether the last component exists is not known without asking; the callers that
    // use the answer (a new output) ask the file system for the entry in any case.
    last_found = true;
    return mapped;
}

std::string host_path_for(HostDirectories& directories, const std::string& dos_path)
{
    std::string mapped;
    host_text_of(dos_path, mapped);
    bool last_found = false;
    return resolve_components(directories, mapped, last_found);
}

void note_created(HostDirectories&, const std::string&)
{
    // The file system finds a created name in any case, and no listing is kept.
}
