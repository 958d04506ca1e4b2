/*
 * Starts the platform and console, then hands arguments to run_batch.
 */
#include "cli/batch.h"
#include "platform/console.h"

int main(int argc, char** argv)
{
    platform_init();
    ConversionState st;
    st.run.console = open_console_out();
    return run_batch(st, argc, argv);
}
