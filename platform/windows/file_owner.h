#pragma once
#include <windows.h>

// Whether the file open as `file` (opened with READ_CONTROL) is owned by the user who
// runs this process: its owner is the process token's user, or the owner the token
// gives the files it makes (an elevated administrator's are the Administrators group's).
bool owned_by_this_user(HANDLE file);
