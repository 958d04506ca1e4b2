/*
 * Prepares platform and console, then exits with the pack run's status.
 */
#include "pack/pack_batch.h"
#include "platform/console.h"

int main(int argc, char** argv)
{
    platform_init();
    PackState ps;
    ps.run.console = open_console_out();
    return run_pack_batch(ps, argc, argv);
}
