// vormex2-pack's reading of an existing game file under the fuzzer, in memory: the
// input's first byte chooses the mode (its value mod 5), the rest is the game file
// (modes 0 and 1: its three members, cut as the set harnesses cut them). The file is
// walked as the pack tool walks it, each picture read as vormex2 writes it and
// matched back to the game's colours as its BMP, unedited, would be, and the members
// are planned with nothing changed, and the plan's members walked and checked.
//
// Nothing changed, the plan must change nothing: every picture matched back keeps its
// palette bytes and its indices, the plan is made, keeps every byte where it is, and
// its members read as the existing ones do. A breach aborts, so that the fuzzer keeps
// the input: a game file that the pack tool would rewrite or refuse though none of
// its pictures was edited.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "encode/colour_match.h"
#include "format/colours.h"
#include "fuzz/harness.h"
#include "image/palette.h"
#include "pack/existing_pictures.h"
#include "pack/game_plan.h"
#include "platform/stream_io.h"
#include "run/run_state.h"
#include "walk/game_walk.h"

namespace {

// A multi-image set's palette member is cut behind its fourth palette record: each
// record is a picture of the walk, a few bytes of input can make a member of
// hundreds, and those past the first few take the paths of the first ones again.
constexpr size_t MULTI_SET_PALETTE_LIMIT = 4 * 2048;

// One member of the game file, held whole (its stored bytes and the zeros behind
// them) with a stream over it, as the pack tool holds a small member.
struct HeldMember {
    std::vector<uint8_t> bytes;
    std::FILE* stream = nullptr;
    HeldMember() = default;
    HeldMember(const HeldMember&) = delete;
    HeldMember& operator=(const HeldMember&) = delete;
    ~HeldMember()
    {
        if (stream != nullptr) std::fclose(stream);
    }
};

void hold(const MemberCut& cut, size_t limit, HeldMember& held, MemberSource& member)
{
    if (!cut.exists) return;
    const size_t length = cut.length < limit ? cut.length : limit;
    const size_t stored = cut.stored_size < length ? cut.stored_size : length;
    held.bytes.assign(cut.stored, cut.stored + stored);
    held.bytes.resize(length);
    held.stream = open_memory_stream(held.bytes.data(), held.bytes.size());
    if (held.stream == nullptr) fail("cannot open a stream over a member");
    member.present = true;
    member.file = held.stream;
    member.file_length = length;
    member.bytes = held.bytes.data();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    quieten_console();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const Mode mode = static_cast<Mode>(data[0] % 5);
    MemberCut cuts[3];
    if (member_count(mode) == 3) {
        const SetCut set = cut_set_members(data + 1, size - 1);
        cuts[0] = set.palette;
        cuts[1] = set.map;
        cuts[2] = set.patterns;
    } else {
        cuts[0] = MemberCut{true, data + 1, size - 1, size - 1};
    }
    HeldMember held[3];
    GameSource source;
    for (int m = 0; m < member_count(mode); ++m)
        hold(cuts[m], m == 0 && mode == Mode::MODE_MULTISET ? MULTI_SET_PALETTE_LIMIT : SIZE_MAX, held[m],
             source.members[m]);

    // A game file that the pack tool cannot read, or one of no pictures (which it packs
    // only from a picture to add), is not planned.
    const GameWalk walk = walk_game_file(mode, source);
    if (walk.fault != WalkFault::NONE || walk.pictures.empty()) return 0;

    // Each picture as vormex2 writes it: its indices and the colour table of its
    // palette; matched back as the pack tool matches an unedited BMP of it.
    RunState st;
    std::vector<PictureChange> changes(walk.pictures.size());
    uint8_t entry_palette[RAW_PALETTE_BYTES] = {};
    for (size_t i = 0; i < walk.pictures.size(); ++i) {
        const WalkedPicture& picture = walk.pictures[i];
        std::optional<ExistingPicture> existing = read_existing_picture(st, source, walk, i);
        if (!existing) return 0;
        const std::vector<uint8_t>& indices = existing->indices;
        const uint8_t* const raw_palette = existing->raw_palette;
        uint8_t colour_table[COLOUR_TABLE_BYTES] = {};
        std::memcpy(colour_table, raw_palette, RAW_PALETTE_BYTES);
        convert_palette(colour_table);
        if (!picture.second) std::memcpy(entry_palette, raw_palette, RAW_PALETTE_BYTES);
        const PictureColours colours{static_cast<size_t>(picture.width),
                                     static_cast<size_t>(picture.height),
                                     false,
                                     indices.data(),
                                     colour_table,
                                     256};
        const GamePalette game{picture.second ? entry_palette : raw_palette, indices.data(), !picture.second};
        const ColourMatch match = match_colours(colours, game);
        if (match.outcome != ColourOutcome::KEPT || match.indices != indices ||
            std::memcmp(match.raw_palette, game.raw_palette, RAW_PALETTE_BYTES) != 0)
            fail("an unedited picture does not match back to its own colours and indices");
        PictureChange& change = changes[i];
        change.width = picture.width;
        change.height = picture.height;
        std::memcpy(change.palette, match.raw_palette, RAW_PALETTE_BYTES);
    }

    GamePlan plan;
    std::vector<WalkedPicture> expected;
    PlanNotes notes;
    if (!plan_game_file(walk, changes, plan, expected, notes)) fail("no plan for a game file with nothing changed");
    if (!keeps_every_byte(walk, plan)) fail("a plan with nothing changed moves or makes bytes");
    // The members as the plan writes them read as the existing ones.
    GameSource planned = source;
    planned.store = &plan.store;
    for (int m = 0; m < plan.members; ++m) {
        planned.members[m].present = true;
        planned.members[m].plan = &plan.member[m];
    }
    const GameWalk walked = walk_game_file(mode, planned);
    if (planned.unknown_bytes) fail("a plan with nothing changed makes picture bytes");
    if (check_plan(walk, changes, plan, expected, walked) >= 0)
        fail("the members of a plan with nothing changed do not read as planned");
    return 0;
}
