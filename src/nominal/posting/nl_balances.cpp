// Changes of nominal and account balances collected during a posting run on
// the consolidation master and written to their rows at its end.
#include "src/nominal/posting/nl_balances.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/globals/status.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/tracked_handles.h"
#include "src/nominal/nominal_rows.h"

namespace {

constexpr int entry_key_length = 19;
constexpr int period_step = 8;

// A balance table: its row size and where its rows keep their balances.
struct BalanceLayout {
  int row_size;
  nl_balance_places at;
};

constexpr BalanceLayout master_layout{static_cast<int>(sizeof(nlmast_rec)), nl_master_balance_places};
constexpr BalanceLayout account_layout{static_cast<int>(sizeof(nlacc_rec)), nl_account_balance_places};

void add_at(char* row, int offset, double change) {
  if (offset < 0) return;
  double value;
  std::memcpy(&value, row + offset, sizeof value);
  value += change;
  std::memcpy(row + offset, &value, sizeof value);
}

void add_changes(char* row, const nl_balance_places& at, const nl_balance_entry& entry,
                 const bool period_flags[nl_periods]) {
  const bool nominal = entry.type == 'N';
  add_at(row, at.opening_year_bal, entry.opening_year_bal);
  add_at(row, at.open_year_bal_rep, entry.open_year_bal_rep);
  add_at(row, at.current_balance, entry.current_balance);
  add_at(row, at.current_bal_rep, entry.current_bal_rep);
  add_at(row, at.prev_year_adj, entry.prev_year_adj);
  add_at(row, at.prev_adj_rep, entry.prev_adj_rep);
  add_at(row, at.open_per_bal, entry.open_per_bal);
  add_at(row, at.open_per_bal_rep, entry.open_per_bal_rep);
  for (int p = 1; p <= nl_periods; ++p) {
    if (!period_flags[p - 1]) continue;
    const int n = p - 1;
    add_at(row, at.period_actual + period_step * p, entry.period_actual[n]);
    add_at(row, at.period_actual_rep + period_step * p, entry.period_actual_rep[n]);
    add_at(row, at.future_move + period_step * p,
           nominal ? entry.nominal_future_move[n] : entry.account_future_move[n]);
    add_at(row, at.future_rep + period_step * p,
           nominal ? entry.nominal_future_rep[n] : entry.account_future_rep[n]);
  }
}

// The same changes as one set-based update of the code's row, each added
// to its column as the row form adds it to its field (numbers in full, so
// that both forms give the same balances).
std::string balance_assignments(const nl_balance_places& at, const nl_balance_entry& entry,
                                const bool period_flags[nl_periods]) {
  std::string text;
  auto add = [&](const std::string& column, int offset, double change) {
    if (offset < 0) return;
    char value[40];
    std::snprintf(value, sizeof value, "%.17g", change);
    text += (text.empty() ? "" : ", ") + column + " = " + column + " + " + value;
  };
  const bool nominal = entry.type == 'N';
  add("opening_year_bal", at.opening_year_bal, entry.opening_year_bal);
  add("current_balance", at.current_balance, entry.current_balance);
  add("prev_year_adj", at.prev_year_adj, entry.prev_year_adj);
  add("open_year_bal_rep", at.open_year_bal_rep, entry.open_year_bal_rep);
  add("current_bal_rep", at.current_bal_rep, entry.current_bal_rep);
  add("open_per_bal", at.open_per_bal, entry.open_per_bal);
  add("open_per_bal_rep", at.open_per_bal_rep, entry.open_per_bal_rep);
  add("prev_adj_rep", at.prev_adj_rep, entry.prev_adj_rep);
  for (int p = 1; p <= nl_periods; ++p) {
    if (!period_flags[p - 1]) continue;
    const int n = p - 1;
    char period[3];
    std::snprintf(period, sizeof period, "%02d", p);
    add(std::string("futr_year_rep") + period, at.future_rep + period_step * p,
        nominal ? entry.nominal_future_rep[n] : entry.account_future_rep[n]);
    add(std::string("period_actual") + period, at.period_actual + period_step * p, entry.period_actual[n]);
    add(std::string("futr_year_moveme") + period, at.future_move + period_step * p,
        nominal ? entry.nominal_future_move[n] : entry.account_future_move[n]);
    add(std::string("period_actual_re") + period, at.period_actual_rep + period_step * p,
        entry.period_actual_rep[n]);
  }
  return text;
}

// On a server table that takes set-based updates: one statement, again
// while another user holds the row, as the row form waits; false when it
// failed. A code without a row changes nothing, as its read fails.
bool apply_entry_by_statement(int handle, const BalanceLayout& layout, const nl_balance_entry& entry,
                              const bool period_flags[nl_periods]) {
  char key[121];
  nominal_code_key(key, entry.code);
  const std::string condition = std::string("code = ") + DBStringToSQL(key, 16);
  if (DBCountRows(handle, condition.c_str()) != 1) return false;
  const std::string assignments = balance_assignments(layout.at, entry, period_flags);
  LockWait wait(std::string("balance row ") + entry.code);
  int status;
  while ((status = DBUpdate(handle, -1, assignments.c_str(), condition.c_str())) == dbstatus::locked &&
         wait.again()) {
  }
  return status == dbstatus::ok;
}

// Reads the code's row with lock (waiting, within the lock-wait bound,
// while another user holds it), adds the changes and rewrites it; false when
// it could not.
bool apply_entry(int handle, const BalanceLayout& layout, const nl_balance_entry& entry,
                 const bool period_flags[nl_periods]) {
  char key[121];
  nominal_code_key(key, entry.code);
  char row[sizeof(nlmast_rec)] = {};
  LockWait wait(std::string("balance row ") + entry.code);
  int status;
  while ((status = ARead(handle, readmode::exact, key, 1, lockflag::lock, row, layout.row_size)) ==
             dbstatus::locked &&
         wait.again()) {
  }
  if (status < 0) return false;
  add_changes(row, layout.at, entry, period_flags);
  const bool written = ARewrite(handle, row, layout.row_size, 0) >= 0;
  dbi_unlock(handle, 0);
  return written;
}

}  // namespace

int nl_balance_list_create(LinkedList* list) {
  *list = LinkedList{};
  list->data_size = sizeof(nl_balance_entry);
  list->mode = 'U';
  list->key_count = 1;
  list->key_offset[0] = offsetof(nl_balance_entry, type);
  list->key_length[0] = entry_key_length;
  return list_create(list);
}

int NlBalanceEntry(char type, const char* code, nl_balance_entry* entry, LinkedList* list) {
  char key[entry_key_length + 1];
  std::snprintf(key, sizeof key, "%c%-18.18s", type, code ? code : "");
  if (list_read(list, "D", 0, key, entry)) return 0;
  *entry = nl_balance_entry{};
  entry->type = type;
  std::memcpy(entry->code, key + 1, sizeof entry->code - 1);
  return 1;
}

int ApplyNlBalances(LinkedList* list, const bool period_flags[nl_periods], const nl_posting_tables* tables) {
  // The master's handle decides the form for both tables, and a table
  // whose changes are audited keeps the row form (its audit sees each row).
  const bool by_statement = SqlUpdateAllowed(tables->master_handle) != 0;
  nl_balance_entry entry{};
  for (int found = list_read(list, "F", 0, nullptr, &entry); found;
       found = list_read(list, "N", 0, nullptr, &entry)) {
    const bool nominal = entry.type == 'N';
    const int handle = nominal ? tables->master_handle : tables->account_handle;
    const BalanceLayout& layout = nominal ? master_layout : account_layout;
    if (!(by_statement && SqlUpdateAllowed(handle) ? apply_entry_by_statement(handle, layout, entry, period_flags)
                                                   : apply_entry(handle, layout, entry, period_flags)))
      return 0;
  }
  return 1;
}
