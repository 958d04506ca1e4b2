// Mode 0 under the fuzzer: one input cut into the palette, map and pattern members of
// a single file set (see split_set_members), named by its palette member.
#include <cstddef>
#include <cstdint>

#include "fuzz/harness.h"
#include "modes/drivers.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    enter_scratch_tree();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const SetMembers members = split_set_members(data, size);
    put_input("SET.CL", members.palette);
    put_input("SET.A", members.map);
    put_input("SET.CG", members.patterns);
    std::string path = begin_run("SET.CL");
    convert_set(path);
    end_run();
    return 0;
}
