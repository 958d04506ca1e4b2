#include "modes/drivers.h"

// Mode 4 converts nothing yet: like a mode outside the table, every match is passed
// over without a message.
int convert_indexed(std::string&)
{
    return -1;
}
