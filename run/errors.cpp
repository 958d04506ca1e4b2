#include "run/errors.h"

void report_error(RunState& st, ErrorKind kind, std::string_view name)
{
    // An open that failed because the descriptors ran out says so: the file is there,
    // and the same run with a higher limit (or fewer other programs) opens it.
    const bool out_of_descriptors = kind == ErrorKind::ERR_OPEN && st.files.directories.out_of_descriptors;
    report_message(st, out_of_descriptors ? MSG_TOO_MANY_OPEN_FILES : *error_messages[static_cast<size_t>(kind)],
                   {name});
}

void report_message(RunState& st, const Message& message, std::initializer_list<std::string_view> args)
{
    print_problem(st.console, message, args);
    ++st.errors_reported;
}
