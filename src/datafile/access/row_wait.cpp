// Waiting for a row another user holds while a document is being written.
#include "src/datafile/access/row_wait.h"

#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"

int read_while_held(const RowWait& wait, const std::function<int()>& read) {
  LockWait bounded(wait.what);
  for (;;) {
    const int status = read();
    if (status != dbstatus::locked) return status;
    // The operator is asked only while no transaction is open: inside one
    // the rows it holds would stay held as long as the message waited.
    if (wait.operator_present && run_attended() && !dbi_in_transaction())
      fpopmsg(wait.held_message, wait.shown.c_str(), 0);
    else if (!bounded.again())
      return status;
  }
}
