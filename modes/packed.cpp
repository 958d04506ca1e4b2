#include "modes/drivers.h"

// Mode 2 converts nothing yet: like a mode outside the table, every match is passed
// over without a message.
int convert_packed(std::string&)
{
    return -1;
}
