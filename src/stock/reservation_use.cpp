// Reserved stock taken by a movement.
#include "src/stock/reservation_use.h"

#include <cstdio>
#include <string>

#include "platform/core/dbi.h"
#include "platform/core/lock_wait.h"
#include "platform/core/paths.h"
#include "platform/core/user.h"
#include "platform/globals/status.h"
#include "src/assets/project_authority.h"
#include "src/datafile/path_table.h"
#include "src/datafile/row_access.h"
#include "src/datafile/using_da.h"
#include "src/stock/project_reservations.h"
#include "src/stock/stock_app.h"

// Checks a project's right to use reservations, writes the audit row of a change and lowers an
// item's reserved total. The three functions share no state: each audit or total call opens its
// own table under STFILESDD and reports -1 for done and 0 for not done. A caller that changes a
// reservation has to make the calls it needs itself.
int ProjectMayUseReservations(const char* project_code) {
  if (!UsingDA0555()) return -1;
  load_project_authority(project_code);
  return (project_authority_flags & authority_reserve) ? -1 : 0;
}

int WriteReservationAudit(const char* audit_key, const char* batch, const char* reference3, double new_qty,
                          double previous_qty, const char* reference1, const char* reference2,
                          const char* program) {
  PathTable audit(buildpath("STFILESDD", "strsvaud.m"), 2);
  if (audit.handle() < 0) return 0;
  strsvaud_rec row{};
  std::snprintf(row.audit_key, sizeof row.audit_key, "%.64s", audit_key);
  // The optional texts may be null and are then stored empty; audit_key has no such fallback and
  // must point to a text.
  std::snprintf(row.batch, sizeof row.batch, "%.11s", batch ? batch : "");
  row.new_qty = new_qty;
  row.previous_qty = previous_qty;
  std::snprintf(row.user, sizeof row.user, "%.9s", ch_getuser());
  std::snprintf(row.reference1, sizeof row.reference1, "%.15s", reference1 ? reference1 : "");
  std::snprintf(row.reference2, sizeof row.reference2, "%.15s", reference2 ? reference2 : "");
  std::snprintf(row.reference3, sizeof row.reference3, "%.21s", reference3 ? reference3 : "");
  std::snprintf(row.program, sizeof row.program, "%.51s", program ? program : "");
  AWrite(audit.handle(), &row, sizeof row, 0);
  return -1;
}

int ReduceStockReservedTotal(const char* stock_key, double quantity) {
  if (quantity <= 0) return -1;
  PathTable totals(buildpath("STFILESDD", "stockrv.m"), 2);
  if (totals.handle() < 0) return 0;
  char key[121];
  std::snprintf(key, sizeof key, "%-22.22s", stock_key);
  LockWait wait(std::string("reserved total ") + key);
  stockrv_rec row{};
  for (;;) {
    const int status = ARead(totals.handle(), readmode::exact, key, 1, lockflag::lock, &row, sizeof row);
    if (status >= 0) break;
    // Only a locked row is tried again, for as long as StockRowHeld allows; any other failure, a
    // missing row included, gives 0 at once.
    if (status != dbstatus::locked || !StockRowHeld(wait, "stkrs_rec_locked", key)) return 0;
  }
  row.proj_res_qty -= quantity;
  ARewrite(totals.handle(), &row, sizeof row, 1);
  // The lock taken by the read is held over the rewrite, so no other user can change the total
  // between the two.
  dbi_unlock(totals.handle(), 0);
  return -1;
}
