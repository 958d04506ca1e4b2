/*
 * Defines the shared conversion state and closes its streams on scope exit.
 */
#include "app/conversion_state.h"

ConversionState conversion_state;

void close_slot(std::FILE*& slot)
{
    if (slot != nullptr) {
        std::fclose(slot);
        // Nulled so a later close skips it.
        slot = nullptr;
    }
}

SlotsClosedOnExit::~SlotsClosedOnExit()
{
    close_slot(conversion_state.fp1);
    close_slot(conversion_state.fp2);
    close_slot(conversion_state.fp3);
}
