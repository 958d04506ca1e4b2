#include "run/errors.h"

int report_error(ConversionState& st, ErrorKind kind, const char* name, const char* extra)
{
    report_message(st, *error_messages[static_cast<size_t>(kind)], {name, extra});
    return 0;
}

void report_message(ConversionState& st, const Message& message, std::initializer_list<std::string_view> args)
{
    print_problem(st.console, message, args);
    ++st.errors_reported;
}
