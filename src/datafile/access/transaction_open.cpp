// Whether the run has a transaction open.
#include "src/datafile/access/transaction_open.h"

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"

bool run_transaction_open() {
  // A transaction can be begun only when none is open; one begun here holds
  // nothing and is given up at once.
  const int status = *Geterrcode();
  const bool none_open = dbi_beginx() >= 0;
  if (none_open) dbi_abortx();
  *Geterrcode() = status;
  return !none_open;
}
