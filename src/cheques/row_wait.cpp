// The wait of the letters library on a held row or file.
#include "src/cheques/row_wait.h"

#include "platform/core/output/messages.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/told_after.h"

// At a terminal the answer is true every time, so the caller goes on trying until the row comes
// free; only unattended runs end by the bound in wait.
bool letters_wait_again(LockWait& wait, const char* message_key, const char* text) {
  if (!run_attended()) return wait.again();
  fpopmsg(message_key, text, 0);
  return true;
}

bool letters_wait_or_keep(LockWait& wait, const char* message_key, const char* text) {
  if (!run_attended() || !dbi_in_transaction()) return letters_wait_again(wait, message_key, text);
  if (wait.again()) return true;
  // Told only after the bounded wait has run out.
  tell_after_transaction_list(message_key, {text ? text : ""});
  return false;
}
