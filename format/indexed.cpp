/*
 * Works out from an entry's size alone which one or two pictures it holds, starting from a single
 * 96 x 208 one.
 */
#include "format/indexed.h"

EntryPictures pictures_for_entry_size(uint32_t size_field)
{
    EntryPictures pictures;
    const uint32_t rows = size_field / ENTRY_WIDTH;
    if (rows <= ENTRY_HEIGHT) return pictures;
    if (rows == TALL_ENTRY_HEIGHT) {
        pictures.first_height = static_cast<int16_t>(TALL_ENTRY_HEIGHT);
        return pictures;
    }
    // At most 44739242 rows in a 32-bit field, so the doubling cannot overflow.
    const uint32_t second_height = 2 * (rows - ENTRY_HEIGHT);
    // 16591 rows give 32766, which fits; 16592 give 32768, which the cast below could not hold.
    if (second_height > static_cast<uint32_t>(INT16_MAX)) {
        pictures.supported = false;
        return pictures;
    }
    pictures.second_width = NARROW_WIDTH;
    pictures.second_height = static_cast<int16_t>(second_height);
    return pictures;
}
