#pragma once
#include <string>

#include "platform/member_commit.h"
#include "run/conversion_state.h"

// Before a set is read or written: what a killed run left half put in place of its
// members is completed (or undone), with a line that says so (see member_commit.h).
// `first_member` is the host path of the set's first member, `shown` its DOS path as
// the line shows it. False, after the message, when a whole record could not be
// completed: the set must not be read or written then.
bool recover_set_commit(ConversionState& st, const std::string& first_member, const std::string& shown,
                        const SetLock* held);
