#include "modes/drivers.h"

// Mode 1 converts nothing yet: like a mode outside the table, every match is passed
// over without a message.
int convert_multi_set(std::string&)
{
    return -1;
}
