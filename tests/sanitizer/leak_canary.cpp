// Leaks one block on purpose; the sanitizer build's test of this program passes only
// when LeakSanitizer reports it.
#include <cstdlib>
#include <cstring>

int main()
{
    static void* volatile lost;
    lost = std::malloc(77);
    std::memset(lost, 1, 77);
    lost = nullptr;
    return 0;
}
