// The transaction of one row of line entry.
#include "src/orderlines/line_steps/line_transaction.h"

#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/globals/status.h"
#include "src/cyclor/oi/stock/oi_pick_rows.h"
#include "src/datafile/access/told_after.h"

namespace {

// One static instance holds this state for every caller, so only one row's transaction can be
// tracked at a time.
struct row_transaction {
  bool armed = false;
  bool open = false;
  int stored_again = 0;  // the scopes of a row stored again, one inside another
};

row_transaction& state() {
  static row_transaction row;
  return row;
}

}  // namespace

// Disarming does not end an open transaction, so end_row has to run first.
void line_transaction_arm(bool armed) { state().armed = armed; }

bool line_transaction_armed() { return state().armed; }

bool line_transaction_begin() {
  row_transaction& row = state();
  // True does not prove that a transaction is open: an unarmed call gets it too, which is why
  // end_row also asks line_transaction_open.
  if (!row.armed || row.open) return true;
  if (dbi_beginx() < 0) {
    oi_system_error(dbstatus::error);
    return false;
  }
  row.open = true;
  return true;
}

bool line_transaction_open() { return state().open; }

void line_transaction_abort() {
  if (!state().open) return;
  state().open = false;
  dbi_abortx();
}

bool line_transaction_commit() {
  if (!state().open) return false;
  // Cleared before the commit, so after a failed one a later abort does nothing.
  state().open = false;
  return dbi_commitx() >= 0;
}

void line_tell(const char* message_key, const std::vector<std::string>& texts) {
  tell_after_transaction_list(message_key, texts);
}

bool line_row_stored_again() { return state().stored_again > 0; }

line_row_storing_again::line_row_storing_again() { ++state().stored_again; }

// When store_row_again runs inside run_step_column's own scope, the count falls from 2 to 1 and
// the row still counts as stored again.
line_row_storing_again::~line_row_storing_again() { --state().stored_again; }
