/*
 * Polls console keys so that a waiting loop, such as the one for a set's lock, can end on Ctrl+C.
 */
#include "run/abort_poll.h"

int abort_requested(RunState& st)
{
    if (read_console_key(st.keys) != 3) return 0;
    ++st.aborts_read;
    return -1;
}
