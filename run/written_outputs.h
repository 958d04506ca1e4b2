#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/output_files.h"
#include "run/run_state.h"

// Two inputs whose names share their first six bytes (STAGE01.SCR, STAGE02.SCR) name
// their outputs alike; the second must not take the first one's files. Each file this
// run writes is noted with the input it was written for (st.input_key).

// The input that this run wrote the file at the host path `path` for, or null; and the
// noting of one written for `input` (a path noted again takes the new input).
const InputKey* written_for(const WrittenOutputs& written, std::string_view path);
void note_written(WrittenOutputs& written, std::string_view path, const InputKey& input);

// True, after the refusal's message naming the output as `shown`, when this run wrote
// the file at `final_path` for another input than the current one.
bool refuse_output_of_another_input(RunState& st, const std::string& final_path, const std::string& shown);

// Gives the complete output its final name (commit_output) and notes the file as
// written for the current input. False when the commit failed.
bool commit_for_input(RunState& st, OutputFile& output);

// Puts several outputs of one input in place together, durably (commit_together) and
// notes them as written for it. False when that failed.
CommitResult commit_together_for_input(RunState& st, std::vector<OutputFile*>& outputs);
