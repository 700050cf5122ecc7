// The held and status quantities of a product from its status quantity
// rows, and their changes with the audit rows.
#include "src/stock/updates/status_quantities.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/core/values/times.h"
#include "platform/core/run/user.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/common/audit_time_text.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/stock/rows/status_code_tables.h"
#include "src/stock/stock_app.h"
#include "src/stock/stock_settings.h"

namespace {

// Keeps running quantity rows per product, code type and code, and totals the held ones for the
// free stock calculation. The total is taken by one database statement where the table allows it,
// and otherwise by walking the rows in key order. For a changed queue record,
// UpdateStatusQuantities settles the held reason first and the status code second, moving quantity
// between old and new rows through ChangeStatusQuantity and adding an audit row where the state
// changed. ChangeStatusQuantity reads each row under a lock before altering it, so that
// simultaneous changes by other users are not lost.
constexpr int read_instance = 1;
constexpr std::size_t held_prefix = 25;  // warehouse, product and "063"

// Copes with null and with fields that fill their width without a terminator. Trailing blanks go,
// so "A1" and a blank-padded "A1" compare as the same code.
std::string status_quantities_text(const char* value, std::size_t width) {
  return trimmed_right(std::string(value ? value : "", value ? strnlen(value, width) : 0));
}

bool is_held(const char* flag) { return flag && flag[0] == 'y'; }

// On the server, the rows' sum in one statement: true with it, or false
// when the table is a table file.
bool status_quantity_on_server(const char* key, double& held) {
  if (FileOpen(ststcode_file, read_instance, 0) < 0 || !DBIsTablefd(FileHandle(ststcode_file, read_instance)))
    return false;
  // The key is cut by position: 2 characters of warehouse, then 20 of product.
  std::string condition = std::string("warehouse = ") + DBStringToSQL(key, 2);
  condition += std::string(" AND product = ") + DBStringToSQL(key + 2, 20);
  condition += std::string(" AND code_type = ") + DBStringToSQL(kHeldReasonType, 3);
  // A failing sum is reported here instead of returning false, since false means only that the
  // rows must be walked one by one.
  if (DBSumCol(FileHandle(ststcode_file, read_instance), condition.c_str(), "status_qty", &held, -1) != 0)
    document_failed(std::string("status quantities of ") + key + " could not be read");
  return true;
}

}  // namespace

double StatusQuantity(const char* stock_key) {
  char key[121];
  std::snprintf(key, sizeof key, "%-22.22s%s", stock_key, kHeldReasonType);
  // The shared error code is saved and put back at the end, because the walk normally finishes on
  // a failed or foreign read that the caller would otherwise take for its own.
  const int status = *Geterrcode();
  double held = 0;
  if (!status_quantity_on_server(key, held)) {
    char prefix[held_prefix + 1];
    std::memcpy(prefix, key, sizeof prefix);
    ststcode_rec row{};
    bool found = FileReadFrom(ststcode_file, read_instance, 1, key, &row) != 0;
    // Rows come in key order, so the first one whose leading 25 characters differ ends the
    // product's held reasons. Rows of 4 and 6 followed by another product's row give 10.
    for (; found && std::memcmp(&row, prefix, held_prefix) == 0;
         found = FileRead(ststcode_file, read_instance, "N", 1, key, 0, &row, 0))
      held += row.status_qty;
    // A table that fails is not a product with nothing held: free stock
    // would count the held stock as free.
    if (!found && read_failed(*Geterrcode()))
      document_failed(std::string("status quantities of ") + std::string(stock_key, 22) + " could not be read");
  }
  *Geterrcode() = status;
  return vemoround(held, SysKeyInt("STQTYDEC", "10"), 0);
}

void ChangeStatusQuantity(int table, const char* stock_key, const char* code_type, const char* code, double change,
                          const double* created, EmptyStatusRow empty) {
  char key[121];
  std::snprintf(key, sizeof key, "%-22.22s%-3.3s%-10.10s", stock_key, code_type, code ? code : "");
  LockWait wait(std::string("status quantity ") + key);
  for (;;) {
    ststcode_rec row{};
    const int status = ARead(table, readmode::exact, key, 1, lockflag::lock, &row, sizeof row);
    // A row that stays held, cannot be read or cannot be written loses
    // the change: the open transaction is marked failed.
    if (status == dbstatus::locked) {
      // While the wait helper returns true the row is read afresh; once it returns false the
      // change is reported as failed and dropped.
      if (StockRowHeld(wait, "stcode_locked", key)) continue;
      row_changed(status, "status quantity row");
      return;
    }
    if (status == dbstatus::missing) {
      if (!created) return;
      // The first 35 characters of a row are its key: 22 of product key, 3 of code type and 10 of
      // code.
      std::memcpy(&row, key, 35);
      row.status_qty = vemoround(*created, stock_settings.qty_dec, 0);
      const int written = AWrite(table, &row, sizeof row, 0);
      // Going round again reads the other user's row and adds the change to it, instead of
      // overwriting that user's quantity.
      if (written == dbstatus::duplicate) continue;  // another user made it first
      row_changed(written, "status quantity row");
      return;
    }
    if (status < 0) {
      row_changed(status, "status quantity row");
      return;
    }
    row.status_qty = vemoround(row.status_qty + change, stock_settings.qty_dec, 0);
    // A row of 10 changed by -10 is erased under either delete rule. Changed by -12 it stands at
    // -2 and is erased only under deleted_at_or_below_zero; with deleted_at_zero the negative row
    // stays.
    const bool gone = (empty == EmptyStatusRow::deleted_at_or_below_zero && row.status_qty <= 0) ||
                      (empty == EmptyStatusRow::deleted_at_zero && row.status_qty == 0);
    row_changed(gone ? AErase(table) : ARewrite(table, &row, sizeof row, 1), "status quantity row");
    dbi_unlock(table, 0);
    return;
  }
}

int UpdateStatusQuantities(const char* stock_key, const char* new_held, double change, const char* queue_key,
                           const char* reference, const char* new_status, const char* new_reason,
                           const char* old_held, const char* old_status, const char* old_reason, double old_qty,
                           int whole_change) {
  char time_text[16];
  AuditTimeText(time_text, 1);
  const int table = StatusCodeTable();
  if (table < 0) return table;
  gettime(nullptr, nullptr, Getsysdate());
  const long day = datchk(Getsysdate());
  char audit_key[45];
  StatusAuditKey(audit_key, queue_key, day, time_text);
  const bool whole = whole_change != 0;
  const std::string reason = status_quantities_text(new_reason, 10), previous_reason = status_quantities_text(old_reason, 10);
  const bool reason_changed = reason != previous_reason;
  const bool quantity_changed = change != 0;

  // Held reasons.
  if (is_held(new_held)) {
    // When the reason stays the same, change acts as the record's new quantity: 12 against an old
    // 10 adds 2. When the reason changes, the new reason's row receives the full 12 and the old
    // one gives up its 10 below.
    const double added = whole || reason_changed ? change : change - old_qty;
    ChangeStatusQuantity(table, stock_key, kHeldReasonType, reason.c_str(), added, &change,
                         EmptyStatusRow::deleted_at_or_below_zero);
  }
  // Null is passed for created, so a missing old row stays missing and no negative row is made. A
  // whole change to a record that stays held leaves the old reason alone.
  if ((!whole && reason_changed && is_held(old_held)) || (is_held(old_held) && !is_held(new_held)))
    ChangeStatusQuantity(table, stock_key, kHeldReasonType, previous_reason.c_str(), -old_qty, nullptr,
                         EmptyStatusRow::deleted_at_or_below_zero);
  // ChangeStatusQuantity returns early on some paths without unlocking, so the table is released
  // here too.
  dbi_unlock(table, 0);
  const bool held_changed = reason_changed || is_held(new_held) != is_held(old_held);
  // A whole change is audited when the record is now held; otherwise an audit row needs a new
  // reason or a switch of the held flag, and a mere quantity change leaves none.
  if (whole ? is_held(new_held) : held_changed) {
    stheldaud_rec row{};
    std::snprintf(row.held_flag, sizeof row.held_flag, "%.1s", new_held ? new_held : "");
    std::snprintf(row.held_reason, sizeof row.held_reason, "%s", reason.c_str());
    WriteStatusAudit(HeldAuditTable(), row, audit_key, day, reference);
  }

  // Status codes.
  const std::string status = status_quantities_text(new_status, 10), previous_status = status_quantities_text(old_status, 10);
  const bool status_changed = status != previous_status;
  // A record without a status code before or after has no status row to
  // change, whole change or not.
  if (status.empty() && previous_status.empty()) return 0;
  if (!whole && !status.empty() && !status_changed && !quantity_changed) return 0;
  // As with held reasons, an unchanged code gets only the difference, 12 - 10 = 2, while a new
  // code gets the full quantity.
  const double added = !whole && !status_changed && quantity_changed ? change - old_qty : change;
  ChangeStatusQuantity(table, stock_key, kStatusCodeType, status.c_str(), added, &change, EmptyStatusRow::kept);
  // The old code's row is erased only at exactly zero, whereas the new code's row above is kept
  // whatever its quantity.
  if (!whole && status_changed)
    ChangeStatusQuantity(table, stock_key, kStatusCodeType, previous_status.c_str(), -old_qty, nullptr,
                         EmptyStatusRow::deleted_at_zero);
  dbi_unlock(table, 0);
  if (whole || status_changed) {
    ststataud_rec row{};
    std::snprintf(row.status_code, sizeof row.status_code, "%s", status.c_str());
    WriteStatusAudit(StatusAuditTable(), row, audit_key, day, reference);
  }
  return 0;
}
