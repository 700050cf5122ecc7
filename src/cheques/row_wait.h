// Waiting for a letters-library row or file that another user holds: at a
// terminal the operator is told (the message with its text) before each new
// try; an unattended run sleeps between tries within the run's bound.
#pragma once

#include "platform/core/storage/lock_wait.h"

// True to try again, false once an unattended wait has run out.
bool letters_wait_again(LockWait& wait, const char* message_key, const char* text);
// The same wait for a caller that may be inside a transaction: there it is
// bounded and asks nothing (no rows held across an operator's wait), and a
// wait at a terminal that runs out tells its message once the transaction
// is over.
bool letters_wait_or_keep(LockWait& wait, const char* message_key, const char* text);
