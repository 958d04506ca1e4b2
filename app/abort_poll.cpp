/*
 * Turns a pending Ctrl+C, key code 3, into -1, else 0.
 */
#include "app/abort_poll.h"

#include "platform/console.h"

int abort_requested()
{
    return read_console_key() == 3 ? -1 : 0;
}
