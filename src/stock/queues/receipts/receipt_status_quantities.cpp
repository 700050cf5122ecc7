// The held and status quantities of a product after a receipt, with their
// audit rows.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/storage/dbi.h"
#include "src/common/general_text.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/times.h"
#include "platform/core/run/user.h"
#include "platform/globals/globals.h"
#include "src/datafile/access/row_access.h"
#include "src/stock/queues/receipts/receipt_steps.h"
#include "src/stock/stock_app.h"
#include "src/stock/stock_settings.h"
#include "src/stock/rows/status_code_tables.h"
#include "src/stock/updates/status_quantities.h"

// Posts one received quantity to up to two status rows of the product: one under the held reason
// when held is set, one under the status code when the handed-over extension has one. Both codes
// come from ReceiptHandover and not from the record, so the handover must still describe this
// receipt when the call is made. Each quantity change is followed by its audit row.
void ReceiptStatusQuantities(const stock_rec* stock, bool held, double quantity, const stque_rec* record,
                             const char* lot_no) {
  const queue_xstruct& extension = ReceiptHandover().extension;
  const bool coded = !blank_text(extension.status_code, sizeof extension.status_code);
  if (!held && !coded) return;
  const int table = StatusCodeTable();
  if (table < 0) return;
  // The clock is read once, before the key is built, so that both audit rows carry the same key
  // and day.
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  const long day = datchk(Getsysdate());
  char audit_key[45];
  StatusAuditKey(audit_key, record->queue_key, day, Getsystime());
  if (held) {
    ChangeStatusQuantity(table, reinterpret_cast<const char*>(stock), kHeldReasonType, extension.held_reason_code,
                         quantity, &quantity, EmptyStatusRow::deleted_at_or_below_zero);
    stheldaud_rec row{};
    std::snprintf(row.held_flag, sizeof row.held_flag, "%.1s", extension.stock_held_flag);
    std::snprintf(row.held_reason, sizeof row.held_reason, "%.10s", extension.held_reason_code);
    WriteStatusAudit(HeldAuditTable(), row, audit_key, day, lot_no);
  }
  if (coded) {
    // Unlike the held row above, this one is asked to stay when its quantity is used up.
    ChangeStatusQuantity(table, reinterpret_cast<const char*>(stock), kStatusCodeType, extension.status_code,
                         quantity, &quantity, EmptyStatusRow::kept);
    ststataud_rec row{};
    std::snprintf(row.status_code, sizeof row.status_code, "%.10s", extension.status_code);
    WriteStatusAudit(StatusAuditTable(), row, audit_key, day, lot_no);
  }
}
