#include "pack/pack_batch.h"
#include "platform/console.h"
#include "platform/locale.h"

int main(int argc, char** argv)
{
    platform_init();
    PackState ps;
    ps.st.console = open_console_out();
    ps.st.console.catalogue_in_english = message_language() == MessageLanguage::ENGLISH;
    return run_pack_batch(ps, argc, argv);
}
