#include "run/errors.h"

const Message* const error_messages[5] = {
    &ERRTEXT_OPEN, &ERRTEXT_ALLOC, &ERRTEXT_XYSIZE, &ERRTEXT_UNSUPPORTED, &ERRTEXT_NONE,
};

int report_error(ConversionState& st, ErrorKind kind, const char* name, const char* extra)
{
    if (kind < ERR_OPEN || kind > ERR_NONE_TEXT) return 0;
    report_message(st, *error_messages[kind], {name, extra});
    return 0;
}

void report_message(ConversionState& st, const Message& message, std::initializer_list<std::string_view> args)
{
    print_message(st.console, message, args);
    ++st.errors_reported;
}
