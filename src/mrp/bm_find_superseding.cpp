// The superseding-item finder of the bill-of-materials screens.
#include "src/mrp/bm_find_superseding.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "src/common/general_text.h"
#include "platform/core/output/messages.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/values/dates.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/using_da.h"
#include "src/stock/rows/stock_table.h"

namespace {

struct superseding_row {
  stock_rec stock{};
  stock_xstruct ext{};
};

// Reads the row of the key with its active extension tables, locked unless
// rows are not locked here; waits while another process holds it (bounded
// when nobody watches). The read's status.
int superseding_read(int handle, const std::string& key, superseding_row* row) {
  const int lock = MasterOrDA0651() ? 0 : 1;
  LockWait wait("stock row " + field_text(key.c_str(), 22));
  for (;;) {
    FXSelect(stock_file, -1);
    char buffer[121];
    std::snprintf(buffer, sizeof buffer, "%-22.22s", key.c_str());
    if (readx(stock_file, handle, "D", 1, buffer, lock, &row->stock, &row->ext, 0, sizeof row->stock,
              sizeof row->ext))
      return 0;
    const int status = *Geterrcode();
    if (status != dbstatus::locked) return status;
    if (!run_attended()) {
      if (!wait.again()) return status;
      continue;
    }
    fpopmsg("record_in_use", field_text(key.c_str(), 22).c_str(), 0);
  }
}

// A storage failure is told, never taken for the end of the chain.
void superseding_failed(const std::string& key, int status) {
  if (status == dbstatus::missing) return;
  (void)key;
  fpopmsg("rows_not_read", dbi_error_text(), 0);
}

// The superseding key of the row when its supersession is in force today,
// else an empty text. The dated second supersession of feature DA0650
// takes the place of the row's own when it has started and not ended.
std::string superseding_in_force(const superseding_row& row, long today) {
  std::string next = fit_text(row.stock.superseding_key, 22);
  std::string from = fit_text(row.stock.supersession_date, 10);
  std::string until = fit_text(row.ext.stesupdt, 10);
  const bool dated_supersession = UsingDA0650() != 0;
  if (dated_supersession && !blank(row.ext.stsup2, sizeof row.ext.stsup2)) {
    const long start = datchk(fit_text(row.ext.stsup2dt, 10).c_str());
    const std::string end_text = fit_text(row.ext.stesup2dt, 10);
    const long end = datchk(end_text.c_str());
    if (start > 0 && start <= today && (end == 0 || end >= today)) {
      next = fit_text(row.ext.stsup2, 22);
      from = fit_text(row.ext.stsup2dt, 10);
      until = end_text;
    }
  }
  if (blank(next)) return {};
  if (!blank(from)) {
    const long start = datchk(from.c_str());
    if (start <= 0 || start > today) return {};
    const long end = datchk(until.c_str());
    if (dated_supersession && end != 0 && (end < 0 || end < today)) return {};
  }
  return next;
}

}  // namespace

void bm_find_superseding(char* item_key, int stock_handle) {
  const long today = datchk(Getsysdate());
  allowkey(fkey::abandon, fkey::accept, 0);
  std::string current = fit_text(item_key, 22);
  superseding_row row;
  int status = superseding_read(stock_handle, current, &row);
  if (status < 0) superseding_failed(current, status);
  while (status >= 0) {
    const std::string next = superseding_in_force(row, today);
    if (next.empty()) break;
    superseding_row next_row;
    char buffer[121];
    std::snprintf(buffer, sizeof buffer, "%-22.22s", next.c_str());
    const int found = ARead(stock_handle, readmode::exact, buffer, 1, lockflag::none, &next_row.stock,
                            sizeof next_row.stock);
    if (found < 0) {
      if (found == dbstatus::missing) fpopmsg("missing_super", field_text(next.c_str(), 22).c_str(), 0);
      else superseding_failed(next, found);
      break;
    }
    const int key = poplist(fmsg("find_sup_msg", field_text(current.c_str(), 22).c_str(),
                                 field_text(next.c_str(), 22).c_str()),
                            nullptr);
    if (key != fkey::accept) break;
    *Geterrcode() = dbi_unlock(stock_handle, 0);
    current = next;
    std::snprintf(item_key, 23, "%-22.22s", current.c_str());
    status = superseding_read(stock_handle, current, &row);
    if (status < 0) superseding_failed(current, status);
  }
  *Geterrcode() = dbi_unlock(stock_handle, 0);
  allowkey(0);
  fkeys(fmsg("fkeys_6", 0), fmsg("fkeys_9", 0), 0);
  *Getfnkey() = fkey::accept;
}
