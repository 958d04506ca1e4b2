#include "run/abort_poll.h"

#include "run/messages.h"

int abort_requested(ConversionState& st)
{
    if (read_console_key(st.keys) != 3) return 0;
    ++st.aborts_read;
    return -1;
}

bool run_ends_after_input(ConversionState& st)
{
    if (st.aborts_read < 2 && abort_requested(st) == 0) return false;
    print_abort(st.console);
    return true;
}

int exit_status(const ConversionState& st)
{
    return st.errors_reported > 0 || st.aborts_read > 0 ? 1 : 0;
}
