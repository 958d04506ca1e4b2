// vormex2 with its allocation seam armed from the environment, for the end-to-end
// tests of allocation failures: VORMEX2_FAIL_ALLOCATION=n makes the run's n-th block
// or pixel buffer allocation fail. Only this test build reads the variable; the tool
// itself reads none. Otherwise the same as app/main.cpp.
#include <cstdlib>

#include "app/batch.h"
#include "platform/console.h"
#include "platform/memory.h"

int main(int argc, char** argv)
{
    platform_init();
    if (const char* countdown = std::getenv("VORMEX2_FAIL_ALLOCATION")) fail_allocation_after(std::atol(countdown));
    return run_batch(argc, argv);
}
