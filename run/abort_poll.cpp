#include "run/abort_poll.h"

int abort_requested(ConversionState& st)
{
    return read_console_key(st.keys) == 3 ? -1 : 0;
}
