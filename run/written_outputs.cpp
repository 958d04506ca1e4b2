#include "run/written_outputs.h"

#include <cstdint>
#include <string_view>
#include <utility>

#include "platform/commit_record.h"
#include "platform/member_commit.h"
#include "run/errors.h"
#include "run/messages.h"

namespace {

// The path that begins at `at` of the paths' text, behind its length.
std::string_view path_at(const WrittenOutputs& written, uint32_t at)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(written.paths[i]); };
    const size_t length = byte(at) | byte(at + 1) << 8;
    return std::string_view(written.paths).substr(at + 2, length);
}

// The slot of `path`: the one that holds it, or the free one where it would go.
size_t slot_of(const WrittenOutputs& written, std::string_view path)
{
    const size_t mask = written.slots.size() - 1;
    for (size_t at = static_cast<size_t>(name_hash(path)) & mask;; at = (at + 1) & mask) {
        const WrittenOutputs::Slot& slot = written.slots[at];
        if (slot.input == UINT32_MAX || path_at(written, slot.path_at) == path) return at;
    }
}

// Room for one more path: the table doubled where it would pass 7 in 10 taken.
void make_room(WrittenOutputs& written)
{
    if (!written.slots.empty() && (written.taken + 1) * 10 <= written.slots.size() * 7) return;
    std::vector<WrittenOutputs::Slot> old = std::move(written.slots);
    written.slots.assign(old.empty() ? 64 : old.size() * 2, WrittenOutputs::Slot{});
    for (const WrittenOutputs::Slot& slot : old)
        if (slot.input != UINT32_MAX) written.slots[slot_of(written, path_at(written, slot.path_at))] = slot;
}

}  // namespace

const InputKey* written_for(const WrittenOutputs& written, std::string_view path)
{
    if (written.slots.empty()) return nullptr;
    const WrittenOutputs::Slot& slot = written.slots[slot_of(written, path)];
    return slot.input == UINT32_MAX ? nullptr : &written.inputs[slot.input];
}

// A host path is at most a few thousand bytes; one that passes 65535 (or the text that
// passes 4 GiB) is not noted, as no other output can take its name either.
void note_written(WrittenOutputs& written, std::string_view path, const InputKey& input)
{
    if (path.size() > 0xFFFF || written.paths.size() + path.size() + 2 > UINT32_MAX) return;
    if (written.inputs.empty() || !same_input(written.inputs.back(), input)) written.inputs.push_back(input);
    const uint32_t index = static_cast<uint32_t>(written.inputs.size() - 1);
    make_room(written);
    WrittenOutputs::Slot& slot = written.slots[slot_of(written, path)];
    if (slot.input == UINT32_MAX) {
        slot.path_at = static_cast<uint32_t>(written.paths.size());
        written.paths += static_cast<char>(path.size() & 0xFF);
        written.paths += static_cast<char>(path.size() >> 8);
        written.paths.append(path);
        ++written.taken;
    }
    slot.input = index;
}

bool refuse_output_of_another_input(RunState& st, const std::string& final_path, const std::string& shown)
{
    const InputKey* written = written_for(st.written_outputs, final_path);
    if (written == nullptr || same_input(*written, st.input_key)) return false;
    report_message(st, MSG_NOT_OVERWRITTEN, {shown});
    return true;
}

bool commit_for_input(RunState& st, OutputFile& output)
{
    const std::string final_path = output.final_path;
    if (commit_output(st.files, output) != CommitResult::DONE) return false;
    note_written(st.written_outputs, final_path, st.input_key);
    return true;
}

CommitResult commit_together_for_input(RunState& st, std::vector<OutputFile*>& outputs)
{
    std::vector<std::string> final_paths;
    for (const OutputFile* output : outputs) final_paths.push_back(output->final_path);
    const CommitResult result = commit_together(st.files, outputs);
    if (result == CommitResult::NOT_WRITTEN) return result;
    for (const std::string& final_path : final_paths) note_written(st.written_outputs, final_path, st.input_key);
    return result;
}
