// Waiting for a row another user holds while a document is being written.
#include "src/orderlines/row_wait.h"

#include <optional>

#include "platform/core/storage/lock_wait.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/transaction_open.h"

int read_while_held(const RowWait& wait, const std::function<int()>& read) {
  LockWait bounded(wait.what);
  std::optional<bool> ask;
  for (;;) {
    const int status = read();
    if (status != dbstatus::locked) return status;
    // The operator is asked only while no transaction is open: inside one
    // the rows it holds would stay held as long as the message waited.
    // Looked at once, at the first refusal: the reads after it leave the
    // refusal's text for the caller.
    if (!ask) ask = wait.operator_present && run_attended() && !run_transaction_open();
    if (*ask)
      fpopmsg(wait.held_message, wait.shown.c_str(), 0);
    else if (!bounded.again())
      return status;
  }
}
