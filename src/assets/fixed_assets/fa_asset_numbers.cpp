// Asset numbers of the fixed-asset integration, on the counter of the
// order lines' templates.
#include "src/assets/fixed_assets/fa_asset_numbers.h"

#include <cstdio>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/assets/asset_links.h"
#include "src/assets/asset_master_table.h"
#include "src/assets/fixed_assets/fa_held_row_wait.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/assets/fixed_assets/fa_template_numbers.h"

namespace {

// Gives out main asset numbers from a shared series and component numbers from a counter in the
// parent's row. For the series, the shared take and peek functions do the counting and get the
// messages from here. fa_asset_sub_number does its own read, rewrite and unlock, and the row lock
// keeps two users from drawing the same component number.
constexpr fa_asset_series_messages kSeriesMessages{"last_no_locked", "invalid_falastno", "last_no_inv"};
// Apart from the look-ups' instance of the asset master: the parent stays
// locked on it from the read to the rewrite.
constexpr int kSubNumberInstance = 2;

}  // namespace

int fa_asset_number_next(char* number, std::size_t size, const fatemp_rec& row) {
  ScopedApp app("fa", "fa_integration");
  const std::string own = fa_template_number_text(row);
  return take_fa_asset_number(number, size, kSeriesMessages,
                              [&own](const char* key) { return fa_template_asset_in_use(key, own.c_str()); });
}

int fa_asset_number_peek(char* number, std::size_t size) {
  ScopedApp app("fa", "fa_integration");
  return peek_fa_asset_number(number, size, kSeriesMessages);
}

int fa_asset_sub_number(const char* parent, char* component, std::size_t size) {
  ScopedApp app("fa", "fa_integration");
  char number[11];
  // Cuts off a component part: "00000001230002" counts on the main asset "0000000123".
  std::snprintf(number, sizeof number, "%.10s", parent);
  famast_rec row{};
  LockWait wait(std::string("asset ") + number);
  for (;;) {
    char key[121];
    std::snprintf(key, sizeof key, "%s", AssetLinkKey(number));  // the number and 4 blanks, as stored
    if (FileRead(famast_file, kSubNumberInstance, "D", 1, key, lockflag::lock, &row, 0)) break;
    const int status = *Geterrcode();
    // A held row is read again for as long as fa_held_row_wait agrees; once it gives up, the
    // locked status falls through to the message and -1.
    if (status == dbstatus::locked && fa_held_row_wait(wait, "asset_locked", number)) continue;
    if (dbstatus::no_row(status)) return 0;
    tell_after_transaction_list("read_err_asset", {number});
    return -1;
  }
  // The component gets the counter as it stood: 3 in the row gives "0003" and stores 4.
  const int next = row.next_component;
  row.next_component = next + 1;
  const int rewritten = FileRewrite(famast_file, kSubNumberInstance, &row);
  // Released before the result is tested, so a failed rewrite does not leave the parent locked.
  FileUnlock(famast_file, kSubNumberInstance);
  if (!rewritten) {
    tell_after_transaction_list("write_err_asset", {number});
    return -1;
  }
  std::snprintf(component, size, "%04d", next);
  return 1;
}
