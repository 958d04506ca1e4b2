#include "cli/batch.h"
#include "platform/console.h"
#include "platform/locale.h"

int main(int argc, char** argv)
{
    platform_init();
    ConversionState st;
    st.console = open_console_out();
    st.console.catalogue_in_english = message_language() == MessageLanguage::ENGLISH;
    return run_batch(st, argc, argv);
}
