/*
 * Asks the system about an already open handle, never a path: its type and attributes, and whether
 * its owner matches one of two identities in the process token; a failed query counts as no match.
 */
#include "platform/windows/file_owner.h"

#include <aclapi.h>

#include <vector>

namespace {

// One piece of the process token's information, in a buffer of its size.
bool token_information(HANDLE token, TOKEN_INFORMATION_CLASS kind, std::vector<unsigned char>& buffer)
{
    DWORD size = 0;
    // Called without a buffer, this fails but leaves the needed length in size.
    GetTokenInformation(token, kind, nullptr, 0, &size);
    if (size == 0) return false;
    buffer.resize(size);
    return GetTokenInformation(token, kind, buffer.data(), size, &size) != 0;
}

}  // namespace

bool is_plain_file(HANDLE file)
{
    // A link's own attributes show only on a handle opened with FILE_FLAG_OPEN_REPARSE_POINT;
    // otherwise these are its target's.
    BY_HANDLE_FILE_INFORMATION info;
    return GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &info) != 0 &&
           (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

bool owned_by_this_user(HANDLE file)
{
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                        &descriptor) != ERROR_SUCCESS)
        return false;
    HANDLE token = nullptr;
    bool own = false;
    if (owner != nullptr && OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token) != 0) {
        std::vector<unsigned char> user, default_owner;
        if (token_information(token, TokenUser, user))
            own = EqualSid(owner, reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid) != 0;
        if (!own && token_information(token, TokenOwner, default_owner))
            own = EqualSid(owner, reinterpret_cast<TOKEN_OWNER*>(default_owner.data())->Owner) != 0;
        CloseHandle(token);
    }
    // owner points into this block, so it is freed only after both comparisons.
    LocalFree(descriptor);
    return own;
}
