// The wait for a fixed-asset row another user holds.
#include "src/assets/fixed_assets/fa_held_row_wait.h"

#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/globals/globals.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/told_after.h"

// Picks the way to wait: a message for the operator when no transaction is open, otherwise
// wait.again(), so a transaction is not kept open for an answer. The caller rereads on true and
// gives up on false.
bool fa_held_row_wait(LockWait& wait, const char* message, const char* text) {
  if (run_attended() && !dbi_in_transaction()) {
    fpopmsg(message, text, nullptr);
    return true;
  }
  if (wait.again()) return true;
  if (run_attended()) tell_after_transaction_list(message, {text});
  return false;
}
