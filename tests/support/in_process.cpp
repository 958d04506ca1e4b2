/*
 * Lets a test run a driver on a prepared state and inspect the result. Directories, and an
 * allocation fault if wanted, go into the state first; the driver then reads that same state, and
 * its stream slots can be checked afterwards.
 */
#include "tests/support/in_process.h"

#include <gtest/gtest.h>

#include "dos/cp932.h"

std::string as_compared(const std::string& host_path)
{
    if (!LAYERS_ON_WINDOWS) return host_path;
    std::string text = host_path;
    for (char& c : text) c = c == '\\' ? '/' : static_cast<char>(upper_ascii(static_cast<unsigned char>(c)));
    return text;
}

void point_at(ConversionState& st, const ScratchDir& dir, const std::string& destination)
{
    st.run.src_drive.clear();
    st.run.src_dir = dir.path + "/";
    st.run.dst_drive.clear();
    st.run.dst_dir = dir.path + "/" + destination;
}

int run_driver(ConversionState& st, Driver driver, const std::string& path, std::string& out)
{
    // The driver takes a non-const reference, so it gets a copy and the caller's path stays
    // unchanged.
    std::string argument = path;
    ::testing::internal::CaptureStdout();
    const int result = driver(st, argument);
    std::fflush(stdout);
    out = ::testing::internal::GetCapturedStdout();
    return result;
}

bool slots_closed(const ConversionState& st)
{
    return !st.fp1 && !st.fp2 && !st.fp3;
}

void fail_allocation(ConversionState& st, BlockUse use, int occurrence)
{
    st.run.allocation_fault = AllocationFault{use, occurrence, 0};
}

OutputFile start_output(HostFiles& files, const std::string& dos_path)
{
    OutputTarget target;
    if (!output_target(files, dos_path, target)) return OutputFile{};
    return create_output(files, target);
}

bool write_output(HostFiles& files, const std::string& dos_path, std::string_view text)
{
    OutputFile output = start_output(files, dos_path);
    if (!output) return false;
    // fwrite returns 0 for a zero-sized item, so an empty text skips it rather than counting as a
    // failure.
    if (!text.empty() && std::fwrite(text.data(), text.size(), 1, output.stream.get()) != 1) return false;
    return commit_output(files, output) == CommitResult::DONE;
}

MapEntry map_entry(uint32_t number, uint8_t attribute)
{
    // High byte first: 0x012345 is stored as 0x01, 0x23, 0x45; bits above the 24th are dropped.
    return MapEntry{
        attribute,
        {static_cast<uint8_t>(number >> 16), static_cast<uint8_t>(number >> 8), static_cast<uint8_t>(number)}};
}
