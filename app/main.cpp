/*
 * Prepares the platform before the batch, whose result becomes the exit status.
 */
#include "app/batch.h"
#include "platform/console.h"

int main(int argc, char** argv)
{
    platform_init();
    return run_batch(argc, argv);
}
