#include "modes/input_streams.h"

#include <sys/stat.h>

#include "app/dos_path.h"
#include "app/errors.h"
#include "platform/host_path.h"

bool open_input(std::FILE*& slot, std::string& path, size_t read_ahead)
{
    slot = open_for_reading(path, read_ahead);
    if (slot != nullptr) return true;
    upper_case_in_place(path);
    report_error(ERR_OPEN, path.c_str(), "");
    return false;
}

long stream_length(std::FILE* stream)
{
    // A regular file's length is its size in its status, which is what a seek to its
    // end gives as well; that seek costs more than the status call it makes, though:
    // the C library moves there and reads ahead from the nearest buffer boundary.
    struct stat info;
    if (fstat(fileno(stream), &info) == 0 && S_ISREG(info.st_mode)) {
        std::fseek(stream, 0, SEEK_SET);
        return static_cast<long>(info.st_size);
    }
    if (std::fseek(stream, 0, SEEK_END) != 0) return -1;
    const long length = std::ftell(stream);
    std::fseek(stream, 0, SEEK_SET);
    return length;
}
