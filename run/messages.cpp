/*
 * Turns catalogue messages into console bytes, picking the text for the console's language and
 * character set and filling its "%s" places. Progress and notices enter through print_message and
 * print_line, which under quiet hand them to hold_progress. Problems, outcomes, waits and the
 * summary go through write_problem, which first releases what console.held_progress keeps, so even
 * a quiet run shows where it was when a problem came up. Only print_problem raises
 * console.problems, the count that print_summary reads.
 */
#include "run/messages.h"

#include <string>

std::string_view message_text(const ConsoleOut& console, const Message& message)
{
    // English wins when both flags are set; code page 932 is what remains when neither is.
    return console.catalogue_in_english ? message.english : console.catalogue_in_utf8 ? message.utf8 : message.cp932;
}

namespace {

// Writes a text with its arguments, piece by piece, so that writing takes no memory:
// it reports allocation failures.
void write_message(ConsoleOut& console, const Message& message, std::initializer_list<std::string_view> args)
{
    const std::string_view format = message_text(console, message);
    const std::string_view* arg = args.begin();
    size_t from = 0;
    // Only the format is searched, so a "%s" inside a path is printed as it stands. For "a%sb" the
    // loop writes "a" and the argument, sets from to 3, and the write after the loop adds "b".
    for (size_t at = format.find("%s"); at != std::string_view::npos; at = format.find("%s", from)) {
        console_write(console, format.data() + from, at - from);
        if (arg != args.end()) {
            console_write(console, arg->data(), arg->size());
            ++arg;
        }
        from = at + 2;
    }
    console_write(console, format.data() + from, format.size() - from);
}

// The texts that tell where a run is: an input opened, an output begun or done (a
// game file left unchanged is done too).
bool is_progress(const Message& message)
{
    // Messages are told apart by address: a copy of one of these, with the same texts, would not
    // count as progress.
    return &message == &MSG_OPEN_SET || &message == &MSG_OPEN_FILE || &message == &MSG_OUTPUT_PATH ||
           &message == &MSG_IMAGE_DONE || &message == &MSG_UNCHANGED;
}

// Under --quiet, the last progress text: a problem that follows it is about that input
// or ends that output's line. A picture done leaves nothing to hold.
void hold_progress(ConsoleOut& console, const Message& message, std::initializer_list<std::string_view> args)
{
    if (!is_progress(message)) return;
    // One text is held at a time, the newest. A notice that is not progress has returned above and
    // leaves it in place.
    console.held_progress.clear();
    if (&message == &MSG_IMAGE_DONE || &message == &MSG_UNCHANGED) return;
    const std::string_view format = message_text(console, message);
    const std::string_view* arg = args.begin();
    size_t from = 0;
    for (size_t at = format.find("%s"); at != std::string_view::npos; at = format.find("%s", from)) {
        // The text is built now, since the views in args need not outlive this call.
        console.held_progress.append(format.substr(from, at - from));
        if (arg != args.end()) console.held_progress.append(*arg++);
        from = at + 2;
    }
    console.held_progress.append(format.substr(from));
}

// Clearing the held text after writing it means that a second problem about the same input comes
// without it.
void write_problem(ConsoleOut& console, const Message& message, std::initializer_list<std::string_view> args)
{
    if (!console.held_progress.empty()) {
        console_write(console, console.held_progress.data(), console.held_progress.size());
        console.held_progress.clear();  // keeps its storage: no allocation here
    }
    write_message(console, message, args);
}

// "1 picture", "2 pictures".
std::string counted(int count, std::string_view noun)
{
    std::string text = std::to_string(count) + " ";
    text.append(noun);
    // Zero takes the plural too: "0 pictures".
    if (count != 1) text += 's';
    return text;
}

}  // namespace

std::string count_text(const ConsoleOut& console, size_t count, std::string_view singular, std::string_view plural)
{
    std::string text = std::to_string(count);
    if (!console.catalogue_in_english) return text;
    text += ' ';
    text.append(count == 1 ? singular : plural);
    return text;
}

void print_message(ConsoleOut& console, const Message& message, std::initializer_list<std::string_view> args)
{
    if (console.quiet) {
        hold_progress(console, message, args);
        return;
    }
    write_message(console, message, args);
}

void print_line(ConsoleOut& console, const Message& message, std::initializer_list<std::string_view> args)
{
    if (console.quiet) return hold_progress(console, message, args);
    write_message(console, message, args);
    console_write(console, "\n", 1);
}

void print_problem(ConsoleOut& console, const Message& message, std::initializer_list<std::string_view> args)
{
    // The uncounted function does the printing, so a problem and its outcome look alike and differ
    // only in the count.
    print_problem_outcome(console, message, args);
    ++console.problems;
}

void print_problem_line(ConsoleOut& console, const Message& message, std::initializer_list<std::string_view> args)
{
    print_problem(console, message, args);
    console_write(console, "\n", 1);
}

void print_problem_outcome(ConsoleOut& console, const Message& message, std::initializer_list<std::string_view> args)
{
    write_problem(console, message, args);
}

void print_wait_line(ConsoleOut& console, const Message& message, std::initializer_list<std::string_view> args)
{
    write_problem(console, message, args);
    console_write(console, "\n", 1);
}

void print_summary(ConsoleOut& console, const Message& summary, int pictures, int files)
{
    const int problems = console.problems;
    if (console.catalogue_in_english) {
        const std::string_view file_noun = &summary == &MSG_PACK_SUMMARY ? "game file" : "file";
        // Calling write_problem directly keeps the summary out of the problem count. The temporary
        // strings live until the call returns, as long as their views are used. Counts of 1, 2 and
        // 0 with MSG_PACK_SUMMARY give "1 picture", "2 game files" and "0 problems".
        write_problem(console, summary,
                      {counted(pictures, "picture"), counted(files, file_noun), counted(problems, "problem")});
    } else {
        write_problem(console, summary, {std::to_string(pictures), std::to_string(files), std::to_string(problems)});
    }
    console_write(console, "\n", 1);
}

void print_usage(ConsoleOut& console)
{
    // Written directly, so the usage appears under quiet too and held progress stays untouched.
    write_message(console, MSG_USAGE_TITLE, {});
    write_message(console, MSG_USAGE_NOTICE, {});
    write_message(console, MSG_USAGE_BODY, {});
    console_write(console, "\n", 1);
}

void print_pack_usage(ConsoleOut& console)
{
    write_message(console, MSG_PACK_USAGE_TITLE, {});
    write_message(console, MSG_PACK_USAGE_NOTICE, {});
    write_message(console, MSG_PACK_USAGE_BODY, {});
    console_write(console, "\n", 1);
}

void print_output_path(ConsoleOut& console, std::string_view bmp_path)
{
    print_message(console, MSG_OUTPUT_PATH, {bmp_path});
    console_flush(console);
}

void print_image_done(ConsoleOut& console)
{
    print_message(console, MSG_IMAGE_DONE);
}

void print_abort(ConsoleOut& console)
{
    // This counts for the summary line only; the counts behind the exit status are not touched
    // here.
    print_problem_line(console, MSG_ABORT);
}
