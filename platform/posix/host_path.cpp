#include "platform/host_path.h"

#include "dos/cp932.h"
#include "dos/path.h"

bool host_text_of(const std::string& dos_path, std::string& mapped)
{
    mapped.assign(dos_path, drive_prefix_length(dos_path));
    // A trail byte stays, whatever it is; a '\' of its own is a separator.
    for (size_t i = 0; i < mapped.size(); i += cp932_char_bytes(mapped, i))
        if (cp932_char_bytes(mapped, i) == 1 && mapped[i] == '\\') mapped[i] = '/';
    return true;
}
