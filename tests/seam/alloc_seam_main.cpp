// vormex2 with its allocation seam armed from the environment, for the end-to-end
// tests of allocation failures: VORMEX2_FAIL_ALLOCATION=name[:n] makes the run's n-th
// block of that use fail (the first without ":n"), the names those of
// block_use_named ("render-work", "sheet-pixels", ...). Only this test build reads
// the variable; the tool itself reads none. Otherwise the same as cli/main.cpp.
#include <cstdlib>
#include <string_view>

#include "cli/batch.h"
#include "platform/console.h"
#include "platform/memory.h"

int main(int argc, char** argv)
{
    platform_init();
    ConversionState st;
    st.run.console = open_console_out();
    if (const char* named = std::getenv("VORMEX2_FAIL_ALLOCATION")) {
        const std::string_view text(named);
        const size_t colon = text.find(':');
        st.run.allocation_fault.failing = block_use_named(text.substr(0, colon));
        if (colon != std::string_view::npos) st.run.allocation_fault.occurrence = std::atoi(named + colon + 1);
    }
    return run_batch(st, argc, argv);
}
