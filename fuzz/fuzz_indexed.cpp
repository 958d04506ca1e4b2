// Mode 4 under the fuzzer: the input is the indexed file.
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
    put_input("INDEXED.IDX", data, size);
    std::string path = begin_run("INDEXED.IDX");
    convert_indexed(path);
    end_run();
    return 0;
}
