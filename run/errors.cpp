#include "run/errors.h"

const Message* const error_messages[5] = {
    &ERRTEXT_OPEN, &ERRTEXT_ALLOC, &ERRTEXT_XYSIZE, &ERRTEXT_UNSUPPORTED, &ERRTEXT_NONE,
};

int report_error(ConversionState& st, ErrorKind kind, const char* name, const char* extra)
{
    if (kind < ERR_OPEN || kind > ERR_NONE_TEXT) return 0;
    print_message(st.console, *error_messages[kind], {name, extra});
    ++st.errors_reported;
    return 0;
}
