#include "run/commit_recovery.h"

#include "run/abort_poll.h"
#include "run/errors.h"
#include "run/messages.h"

namespace {

// The lock, waited for while another run holds it: its state afterwards tells what was
// had. False when Ctrl+C ended the wait (after its line).
bool wait_for_lock(RunState& st, const std::string& first_member, const std::string& shown, LockKind kind,
                   SetLock& lock)
{
    lock = try_lock_set(st.files, first_member, kind);
    if (lock.state != LockState::BUSY) return true;
    print_wait_line(st.console, MSG_LOCK_WAITING, {shown});
    console_flush(st.console);
    while (lock.state == LockState::BUSY) {
        if (abort_requested(st) != 0) {
            print_abort(st.console);
            return false;
        }
        pause_before_next_try();
        lock = try_lock_set(st.files, first_member, kind);
    }
    return true;
}

// The line of a lock that cannot be had; false where it was had (or none is needed).
bool refuse_lock(RunState& st, const std::string& first_member, const std::string& shown, LockState state)
{
    const Message* why = nullptr;
    switch (state) {
        case LockState::HELD:
        case LockState::NONE:
        case LockState::BUSY: return false;
        case LockState::LINK: why = &MSG_WHY_LINK; break;
        case LockState::NOT_A_FILE: why = &MSG_WHY_NOT_A_FILE; break;
        case LockState::ANOTHER_OWNER: why = &MSG_WHY_ANOTHER_OWNER; break;
        case LockState::NO_PERMISSION: why = &MSG_WHY_NO_PERMISSION; break;
        case LockState::NO_DESCRIPTORS: report_message(st, MSG_TOO_MANY_OPEN_FILES, {shown}); return true;
    }
    report_message(st, MSG_LOCK_UNUSABLE, {shown, set_lock_path(first_member), message_text(st.console, *why)});
    return true;
}

}  // namespace

bool take_game_file(RunState& st, const std::vector<std::string>& members, const std::string& shown, LockKind kind,
                    SetLock& lock)
{
    // A record needs the exclusive lock to be carried out. A reader that cannot have it
    // (its directory is not its own to write) takes its shared one, and is told below
    // who can complete the record.
    const bool record = commit_record_present(st.files, members);
    if (!wait_for_lock(st, members[0], shown, record ? LockKind::EXCLUSIVE : kind, lock)) return false;
    if (record && kind == LockKind::SHARED && lock.state == LockState::NO_PERMISSION &&
        !wait_for_lock(st, members[0], shown, kind, lock))
        return false;
    if (refuse_lock(st, members[0], shown, lock.state)) return false;
    const Message* why = nullptr;
    switch (recover_commit(st.files, members, lock)) {
        case CommitRecovery::NONE: return true;
        case CommitRecovery::COMPLETED: print_message(st.console, MSG_COMMIT_COMPLETED, {shown}); return true;
        case CommitRecovery::UNDONE: print_message(st.console, MSG_COMMIT_UNDONE, {shown}); return true;
        case CommitRecovery::FAILED: report_message(st, MSG_COMMIT_NOT_COMPLETED, {shown}); return false;
        case CommitRecovery::NOT_WRITABLE: report_message(st, MSG_COMMIT_FOR_ANOTHER, {shown}); return false;
        case CommitRecovery::NOT_OWN: why = &MSG_WHY_NOT_OWN; break;
        case CommitRecovery::NOT_A_FILE: why = &MSG_WHY_NOT_A_FILE; break;
        case CommitRecovery::ANOTHER_OWNER: why = &MSG_WHY_ANOTHER_OWNER; break;
    }
    report_message(st, MSG_RECORD_REFUSED, {shown, commit_record_path(members[0]), message_text(st.console, *why)});
    return false;
}

bool recover_single_file(RunState& st, const std::string& member, const std::string& shown)
{
    const std::vector<std::string> members{member};
    if (!commit_record_present(st.files, members)) return true;
    SetLock lock;
    return take_game_file(st, members, shown, LockKind::SHARED, lock);
}
