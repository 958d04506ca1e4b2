#include "run/written_outputs.h"

#include <utility>

#include "platform/member_commit.h"
#include "run/errors.h"
#include "run/messages.h"

bool refuse_output_of_another_input(RunState& st, const std::string& final_path, const std::string& shown)
{
    const auto written = st.written_outputs.find(final_path);
    if (written == st.written_outputs.end() || same_input(written->second, st.input_key)) return false;
    report_message(st, MSG_NOT_OVERWRITTEN, {shown});
    return true;
}

bool commit_for_input(RunState& st, OutputFile& output)
{
    std::string final_path = output.final_path;
    if (commit_output(st.files, output) != CommitResult::DONE) return false;
    st.written_outputs.insert_or_assign(std::move(final_path), st.input_key);
    return true;
}

CommitResult commit_together_for_input(RunState& st, std::vector<OutputFile*>& outputs)
{
    std::vector<std::string> final_paths;
    for (const OutputFile* output : outputs) final_paths.push_back(output->final_path);
    const CommitResult result = commit_together(st.files, outputs);
    if (result == CommitResult::NOT_WRITTEN) return result;
    for (std::string& final_path : final_paths)
        st.written_outputs.insert_or_assign(std::move(final_path), st.input_key);
    return result;
}
