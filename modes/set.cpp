#include "modes/drivers.h"

// Mode 0 converts nothing yet: like a mode outside the table, every match is passed
// over without a message.
int convert_set(std::string&)
{
    return -1;
}
