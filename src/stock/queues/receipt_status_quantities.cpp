// The held and status quantities of a product after a receipt, with their
// audit rows.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/dates.h"
#include "platform/core/dbi.h"
#include "src/common/general_text.h"
#include "platform/core/lock_wait.h"
#include "platform/core/numbers.h"
#include "platform/core/times.h"
#include "platform/core/user.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/row_access.h"
#include "src/stock/queues/receipt_steps.h"
#include "src/stock/stock_app.h"
#include "src/stock/stock_settings.h"
#include "src/stock/rows/status_code_tables.h"

namespace {

// The quantity row of the product and code gains the quantity: written new
// when missing; a held-reason row that comes to 0 or less goes.
void add_quantity(int table, const stock_rec* stock, const char* type, const char* code, double quantity,
                  bool delete_when_empty) {
  char key[121];
  std::snprintf(key, sizeof key, "%-22.22s%-3.3s%-10.10s", reinterpret_cast<const char*>(stock), type, code);
  LockWait wait(std::string("status quantity ") + key);
  for (;;) {
    ststcode_rec row{};
    const int status = ARead(table, readmode::exact, key, 1, lockflag::lock, &row, sizeof row);
    if (status == dbstatus::locked) {
      if (StockRowHeld(wait, "stcode_locked", key)) continue;
      return;
    }
    if (status == dbstatus::missing) {
      std::memcpy(&row, key, 35);
      row.status_qty = vemoround(quantity, stock_settings.qty_dec, 0);
      if (AWrite(table, &row, sizeof row, 0) == dbstatus::duplicate) continue;  // another user made it first
      return;
    }
    if (status < 0) return;
    row.status_qty = vemoround(row.status_qty + quantity, stock_settings.qty_dec, 0);
    if (delete_when_empty && row.status_qty <= 0)
      AErase(table);
    else
      ARewrite(table, &row, sizeof row, 1);
    dbi_unlock(table, 0);
    return;
  }
}

// Writes an audit row of the record's change: its key, day, reference (the
// lot), the user and the fields the caller filled.
template <class Audit>
void write_audit(int table, Audit& row, const char* key, long day, const char* lot_no) {
  if (table < 0) return;
  std::memcpy(row.key, key, sizeof row.key);
  std::snprintf(row.day, sizeof row.day, "%6.6ld", day);
  std::snprintf(row.reference, sizeof row.reference, "%.10s", lot_no ? lot_no : "");
  std::snprintf(row.user, sizeof row.user, "%.9s", ch_getuser());
  AWrite(table, &row, sizeof row, 0);
}

}  // namespace

void ReceiptStatusQuantities(const stock_rec* stock, bool held, double quantity, const stque_rec* record,
                             const char* lot_no) {
  const queue_xstruct& extension = ReceiptHandover().extension;
  const bool coded = !blank_text(extension.status_code, sizeof extension.status_code);
  if (!held && !coded) return;
  const int table = StatusCodeTable();
  if (table < 0) return;
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  const long day = datchk(Getsysdate());
  char audit_key[45];
  StatusAuditKey(audit_key, record->queue_key, day, Getsystime());
  if (held) {
    add_quantity(table, stock, kHeldReasonType, extension.held_reason_code, quantity, true);
    stheldaud_rec row{};
    std::snprintf(row.held_flag, sizeof row.held_flag, "%.1s", extension.stock_held_flag);
    std::snprintf(row.held_reason, sizeof row.held_reason, "%.10s", extension.held_reason_code);
    write_audit(HeldAuditTable(), row, audit_key, day, lot_no);
  }
  if (coded) {
    add_quantity(table, stock, kStatusCodeType, extension.status_code, quantity, false);
    ststataud_rec row{};
    std::snprintf(row.status_code, sizeof row.status_code, "%.10s", extension.status_code);
    write_audit(StatusAuditTable(), row, audit_key, day, lot_no);
  }
}
