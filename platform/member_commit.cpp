#include "platform/member_commit.h"

#include <utility>

// The lock's moves are the same on both hosts; taking and releasing it are each host's.
SetLock::SetLock(SetLock&& other) noexcept
    : handle(other.handle), directory(other.directory), path(std::move(other.path)), in_progress(other.in_progress)
{
    other.handle = -1;
    other.in_progress = -1;
}

SetLock& SetLock::operator=(SetLock&& other) noexcept
{
    if (this != &other) {
        SetLock released(std::move(*this));
        handle = other.handle;
        directory = other.directory;
        path = std::move(other.path);
        in_progress = other.in_progress;
        other.handle = -1;
        other.in_progress = -1;
    }
    return *this;
}
