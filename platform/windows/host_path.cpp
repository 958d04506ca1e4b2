#include "platform/host_path.h"

#include "dos/cp932.h"
#include "dos/path.h"
#include "platform/windows/wide_text.h"

// Windows has drives: the drive stays, and the separators become '/' (the W calls take
// either). Its file system finds a name in another case of its letters itself; the
// components are still looked up by the DOS rule where they are not there as written,
// since that rule upper-cases trail bytes too: 出 is 0x8F 0x6F, and an upper-cased
// output path 出力\ reads 0x8F 0x4F, another character, which only the rule finds.

bool host_text_of(const std::string& dos_path, std::string& mapped)
{
    mapped = dos_path;
    for (size_t i = 0; i < mapped.size(); i += cp932_char_bytes(mapped, i))
        if (mapped[i] == '\\' && cp932_char_bytes(mapped, i) == 1) mapped[i] = '/';
    // A text that is not code page 932 has no UTF-16 form, and no Windows name is made of
    // anything else.
    std::wstring wide;
    return wide_from_cp932(mapped, wide);
}
