// Mode 2 under the fuzzer: the input is the packed file.
#include <cstddef>
#include <cstdint>

#include "fuzz/harness.h"
#include "modes/drivers.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    quieten_console();
    press_ctrl_c_after_images(IMAGES_BEFORE_ABORT);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    put_input("PACKED.DAT", data, size);
    DriverRun run;
    begin_run(run, "PACKED.DAT");
    convert_packed(run.st, run.path);
    end_run(run);
    return 0;
}
