#include "pack/pack_batch.h"

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "command/batch_frame.h"
#include "pack/pack_file.h"
#include "platform/command_line.h"
#include "run/errors.h"

namespace {

// One game file. Memory that cannot be had ends that file, with nothing written; the
// run goes on.
void pack_one(PackState& ps, std::string& name)
{
    try {
        pack_game_file(ps, name);
    } catch (const std::bad_alloc&) {
        report_error(ps.run, ErrorKind::ERR_ALLOC);
    } catch (const std::length_error&) {
        report_error(ps.run, ErrorKind::ERR_ALLOC);
    }
}

// As vormex2 reads its command line: the first file word names the game file (its
// drive and directory are where the game files are), the last of the others the
// directory of the pictures.
int pack_names(PackState& ps, int argc, char** argv)
{
    Batch batch = start_batch(ps.run, Program::PACKER, command_line_words(argc, argv));
    std::string name;
    std::vector<std::string> sets_done;
    // Each game file in the mode it holds under --auto, or without -Mn (--list alone).
    const bool recognised = ps.run.options.auto_mode || !is_conversion_mode(ps.run.mode);
    while (next_input(ps.run, batch, name)) {
        if (ps.run.options.list) {
            list_game_file(ps, name, recognised, sets_done);
            continue;
        }
        if (ps.run.options.auto_mode && !choose_pack_mode(ps, name, batch.by_wildcards, sets_done)) continue;
        pack_one(ps, name);
    }
    return end_batch(ps.run, batch);
}

}  // namespace

int run_pack_batch(PackState& ps, int argc, char** argv)
{
    try {
        return pack_names(ps, argc, argv);
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    report_error(ps.run, ErrorKind::ERR_ALLOC);
    return 1;
}
