// Changes of nominal and account balances collected during a posting run on
// the consolidation master and written to their rows at its end.
#include "src/nominal/posting/nl_balances.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "platform/core/storage/dbi.h"
#include "platform/globals/status.h"
#include "src/datafile/access/row_access.h"
#include "src/nominal/nominal_rows.h"

namespace {

constexpr int entry_key_length = 19;
constexpr int period_step = 8;

// Where a row keeps its balance fields; period fields are at base + 8p
// for period p from 1.
struct BalanceLayout {
  int row_size;
  int opening_year_bal, open_year_bal_rep;
  int current_balance, current_bal_rep;
  int prev_year_adj, prev_adj_rep;
  int open_per_bal, open_per_bal_rep;  // -1: the row has none
  int period_actual, period_actual_rep;
  int future_move, future_rep;
};

constexpr BalanceLayout master_layout{static_cast<int>(sizeof(nlmast_rec)), 248, 712, 256, 720, 560, 1168,
                                      232, 240, 264, 728, 560, 872};
constexpr BalanceLayout account_layout{static_cast<int>(sizeof(nlacc_rec)), 204, 668, 212, 676, 660, 1124,
                                       -1, -1, 220, 684, 364, 828};

void add_at(char* row, int offset, double change) {
  if (offset < 0) return;
  double value;
  std::memcpy(&value, row + offset, sizeof value);
  value += change;
  std::memcpy(row + offset, &value, sizeof value);
}

void add_changes(char* row, const BalanceLayout& at, const nl_balance_entry& entry,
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

// Reads the code's row with lock (again at once while another user holds
// it), adds the changes and rewrites it; false when it could not.
bool apply_entry(int handle, const BalanceLayout& layout, const nl_balance_entry& entry,
                 const bool period_flags[nl_periods]) {
  char key[121];
  nominal_code_key(key, entry.code);
  char row[sizeof(nlmast_rec)] = {};
  int status;
  while ((status = ARead(handle, readmode::exact, key, 1, lockflag::lock, row, layout.row_size)) ==
         dbstatus::locked) {
  }
  if (status < 0) return false;
  add_changes(row, layout, entry, period_flags);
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
  nl_balance_entry entry{};
  for (int found = list_read(list, "F", 0, nullptr, &entry); found;
       found = list_read(list, "N", 0, nullptr, &entry)) {
    const bool nominal = entry.type == 'N';
    if (!apply_entry(nominal ? tables->master_handle : tables->account_handle,
                     nominal ? master_layout : account_layout, entry, period_flags))
      return 0;
  }
  return 1;
}
