// Mode 1 under the fuzzer: one input cut into the palette, map and pattern members of
// a multi-image set (see cut_set_members), named by its palette member.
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
    const SetCut members = cut_set_members(data, size);
    put_input("SETCL.DAT", members.palette);
    put_input("SETA.DAT", members.map);
    put_input("SETCG.DAT", members.patterns);
    DriverRun run;
    begin_run(run, "SETCL.DAT");
    convert_multi_set(run.st, run.path);
    end_run(run);
    return 0;
}
