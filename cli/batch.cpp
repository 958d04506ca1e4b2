#include "cli/batch.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "command/batch_frame.h"
#include "dos/path.h"
#include "dos/set_paths.h"
#include "modes/drivers.h"
#include "modes/recognised_input.h"
#include "platform/command_line.h"
#include "run/errors.h"
#include "run/messages.h"

namespace {

// The driver of the mode, on one input. Memory that cannot be had ends that file (its
// streams and its output in progress are let go on the way out); the batch goes on.
void dispatch(ConversionState& st, std::string& input_path)
{
    try {
        switch (st.run.mode) {
            case Mode::MODE_SET: convert_set(st, input_path); break;
            case Mode::MODE_MULTISET: convert_multi_set(st, input_path); break;
            case Mode::MODE_PACKED: convert_packed(st, input_path); break;
            case Mode::MODE_SCREENS: convert_screens(st, input_path); break;
            case Mode::MODE_INDEXED: convert_indexed(st, input_path); break;
            case Mode::MODE_NONE: break;
        }
    } catch (const std::bad_alloc&) {
        report_error(st.run, ErrorKind::ERR_ALLOC);
    } catch (const std::length_error&) {
        report_error(st.run, ErrorKind::ERR_ALLOC);
    }
}

// One input: its driver, and a line when it gave nothing at all (no picture begun, no
// message, no abort), which a file of the mode's layout that holds no picture does, and
// so does a file of another layout that this one finds nothing in.
void convert_input(ConversionState& st, std::string& input_path)
{
    const int announced = st.run.outputs_announced;
    const int errors = st.run.errors_reported;
    const int aborts = st.run.aborts_read;
    const std::string shown = upper_cased(input_path);  // a driver may upper-case its argument
    dispatch(st, input_path);
    if (st.run.outputs_announced == announced && st.run.errors_reported == errors && st.run.aborts_read == aborts)
        report_message(st.run, MSG_NO_PICTURE, {shown});
}

// The key of a set's input: its palette member's path, upper-cased; empty for a file.
std::string set_key(const ConversionState& st, Mode mode, const std::string& path)
{
    SetPaths set;
    if (mode == Mode::MODE_SET && single_set_paths(path, st.run.src_drive, st.run.src_dir, set))
        return upper_cased(set.cl_path);
    if (mode == Mode::MODE_MULTISET && multi_set_paths(path, st.run.src_drive, st.run.src_dir, set))
        return upper_cased(set.cl_path);
    return {};
}

// One input under --auto: converted in the mode whose layout it holds, as -Mn of that
// mode converts it, after a line that names the mode. A file of no layout is passed
// over with a line (a game folder holds many), one of several alike is refused; a set
// is converted once, however many of its members match.
void convert_recognised(ConversionState& st, std::string& input_path, std::vector<std::string>& sets_done)
{
    const RecognisedInput found = recognise_input(st.run, input_path);
    const Recognition& recognition = found.recognition;
    if (recognition.none()) return print_line(st.run.console, MSG_NOT_GAME_DATA, {upper_cased(input_path)});
    if (!recognition.one())
        return report_message(st.run, MSG_MODES_ALIKE, {upper_cased(input_path), modes_text(recognition)});
    const Mode mode = recognition.candidates.front();
    std::string name = found.names[static_cast<int>(mode)];
    const std::string key = set_key(st, mode, name);
    if (!key.empty()) {
        if (std::find(sets_done.begin(), sets_done.end(), key) != sets_done.end()) return;
        sets_done.push_back(key);
    }
    print_line(st.run.console, MSG_READ_AS_MODE, {upper_cased(name), modes_text(recognition)});
    st.run.mode = mode;
    convert_input(st, name);
}

// One input under --list: its mode, its pictures, its palettes and the bytes that no
// picture reads, as the mode given reads it, or as the one it holds; nothing written.
void list_one(ConversionState& st, const std::string& input_path, std::vector<std::string>& sets_done)
{
    const bool recognised = st.run.options.auto_mode || !is_conversion_mode(st.run.mode);
    const ListedInput listed = list_input(st.run, input_path, recognised);
    const std::string shown = upper_cased(recognised && listed.fits ? listed.name : input_path);
    if (recognised && listed.recognition.none()) return report_message(st.run, MSG_LISTED_NONE, {shown});
    if (recognised && !listed.recognition.one())
        return report_message(st.run, MSG_LISTED_ALIKE, {shown, modes_text(listed.recognition)});
    const std::string key = recognised ? set_key(st, listed.mode, listed.name) : std::string();
    if (!key.empty()) {
        if (std::find(sets_done.begin(), sets_done.end(), key) != sets_done.end()) return;
        sets_done.push_back(key);
    }
    const std::string mode = std::to_string(static_cast<int>(listed.mode));
    const std::string pictures = pictures_text(listed.walk), palettes = std::to_string(listed.summary.palettes),
                      unread = std::to_string(listed.summary.unread);
    if (!listed.fits) return report_message(st.run, MSG_LISTED_NOT_LAYOUT, {shown, mode, pictures, palettes, unread});
    print_line(st.run.console, MSG_LISTED, {shown, mode, pictures, palettes, unread});
}

int convert_inputs(ConversionState& st, int argc, char** argv)
{
    Batch batch = start_batch(st.run, Program::CONVERTER, command_line_words(argc, argv));
    std::string input_path;
    std::vector<std::string> sets_done;
    while (next_input(st.run, batch, input_path)) {
        if (st.run.options.list)
            list_one(st, input_path, sets_done);
        else if (st.run.options.auto_mode)
            convert_recognised(st, input_path, sets_done);
        else
            convert_input(st, input_path);
    }
    return end_batch(st.run, batch);
}

}  // namespace

int run_batch(ConversionState& st, int argc, char** argv)
{
    try {
        return convert_inputs(st, argc, argv);
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    // The arguments, the hints or the list of matches could not be held.
    report_error(st.run, ErrorKind::ERR_ALLOC);
    return 1;
}
