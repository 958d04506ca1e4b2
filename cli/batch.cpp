#include "cli/batch.h"

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "command/batch_frame.h"
#include "dos/path.h"
#include "modes/drivers.h"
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

int convert_inputs(ConversionState& st, int argc, char** argv)
{
    Batch batch = start_batch(st.run, Program::CONVERTER, command_line_words(argc, argv));
    std::string input_path;
    while (next_input(st.run, batch, input_path)) convert_input(st, input_path);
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
