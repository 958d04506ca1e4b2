/*
 * Packs names into one shared byte string, where entries find them by offset and length.
 */
#include "platform/dir_listing.h"

#include <limits>

bool DirectoryNames::add(std::string_view name, ListedKind kind)
{
    // The length is tested first, so the subtraction cannot wrap.
    if (name.size() > std::numeric_limits<uint16_t>::max() ||
        bytes.size() > std::numeric_limits<uint32_t>::max() - name.size())
        return false;
    entries.push_back({static_cast<uint32_t>(bytes.size()), static_cast<uint16_t>(name.size()), kind});
    bytes.append(name);
    return true;
}
