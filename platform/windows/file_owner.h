#pragma once
#include <windows.h>

// Whether the file open as `file` (opened with READ_CONTROL) is owned by the user who
// runs this process: its owner is the process token's user, or the owner the token
// gives the files it makes (an elevated administrator's are the Administrators group's).
bool owned_by_this_user(HANDLE file);

// Whether an open handle is a plain disk file: no directory, no link, no device.
bool is_plain_file(HANDLE file);
