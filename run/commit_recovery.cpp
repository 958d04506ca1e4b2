/*
 * Turns the outcome of recover_commit into a console line and a go-ahead for the caller.
 */
#include "run/commit_recovery.h"

#include "run/errors.h"
#include "run/messages.h"

bool recover_set_commit(ConversionState& st, const std::string& first_member, const std::string& shown,
                        const SetLock* held)
{
    switch (recover_commit(st.files, first_member, held)) {
        case CommitRecovery::NONE: return true;
        case CommitRecovery::COMPLETED: print_message(st.console, MSG_COMMIT_COMPLETED, {shown}); return true;
        case CommitRecovery::UNDONE: print_message(st.console, MSG_COMMIT_UNDONE, {shown}); return true;
        // Only this outcome goes through report_message and so raises the error count.
        case CommitRecovery::FAILED: report_message(st, MSG_COMMIT_NOT_COMPLETED, {shown}); return false;
    }
    // A value outside the cases also refuses the set.
    return false;
}
