// Mode 4 under the fuzzer: the input is the indexed file.
#include <cstddef>
#include <cstdint>

#include "fuzz/harness.h"
#include "modes/drivers.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    quieten_console();
    press_ctrl_c_after_images(ENTRIES_BEFORE_ABORT);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    put_input("INDEXED.IDX", data, size);
    DriverRun run;
    begin_run(run, "INDEXED.IDX");
    convert_indexed(run.st, run.path);
    end_run(run);
    return 0;
}
