#include "platform/output_files.h"

#include <utility>

// What an output is on every host; how its temporary file is made, named and removed is
// the host's own (posix/, windows/).

std::string name_of(const std::string& host_path)
{
    return host_path.substr(directory_of(host_path).size());
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : stream(std::move(other.stream)),
      temp_path(std::move(other.temp_path)),
      final_path(std::move(other.final_path)),
      unnamed(other.unnamed),
      created(other.created),
      in_progress(other.in_progress),
      directory(other.directory)
{
    other.temp_path.clear();
    other.in_progress = -1;
}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept
{
    if (this != &other) {
        discard_output(*this);
        stream = std::move(other.stream);
        temp_path = std::move(other.temp_path);
        final_path = std::move(other.final_path);
        unnamed = other.unnamed;
        created = other.created;
        in_progress = other.in_progress;
        directory = other.directory;
        other.temp_path.clear();
        other.in_progress = -1;
    }
    return *this;
}

OutputFile::~OutputFile()
{
    discard_output(*this);
}

bool output_target(HostFiles& files, const std::string& dos_path, OutputTarget& target)
{
    std::string mapped;
    if (!host_text_of(dos_path, mapped)) return false;
    // In memory the mapped text names the file as it is.
    if (files.memory != nullptr) {
        target = OutputTarget{mapped, true, {}};
        return true;
    }
    bool found = false;
    target.final_path = resolve_components(files.directories, mapped, found);
    target.listed = found;
    return true;
}
