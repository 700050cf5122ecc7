// The open-item look-up over a ledger item table.
#include "src/tables/item_browse.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "src/datafile/settings/syskey_getters.h"

namespace {

// Shows the open items of a ledger table and hands back the one the operator picks. The row buffer
// ties the steps together: the columns point into it, the browse reads into it, and the chosen key
// is taken from it.
constexpr int item_row_size = 443;
constexpr int date_offset = 32;
constexpr int amount_offset = 56;
constexpr int open_offset = 96;
constexpr int key_length = 20;

int open_item(char* row) { return row[open_offset] == 'O'; }

}  // namespace

int item_browse(int handle, char* reference, char* account) {
  char row[item_row_size] = {};
  const std::string item = fmsg("item", 0), date = fmsg("date", 0), amount = fmsg("amount", 0);
  BrFormat(1, item.c_str(), 'S', 19, 0, row, 0);
  BrFormat(2, date.c_str(), 'D', 9, 0, row + date_offset, 0);
  BrFormat(3, amount.c_str(), 'N', 8, LocalDecimals(), row + amount_offset, 0);
  BrTitle(fmsg("choose_item", 0));
  brmsg(1, fmsg("f1_f2", 0));
  brmsg(2, fmsg("f3_f6_f7", 0));
  brmsg(3, fmsg("f9_f10", 0));
  char key[121];
  // Account "A1" becomes "A1" and six blanks, followed by the reference padded to 10.
  std::snprintf(key, sizeof key, "%-8.8s%-10.10s", account, reference);
  // An empty or all-blank account sets no range, so the items of all accounts can be browsed.
  if (account[std::strspn(account, " ")] != '\0') {
    char low[121], high[121];
    std::snprintf(low, sizeof low, "%-8.8s%-10.10s", account, "");
    std::snprintf(high, sizeof high, "%-8.8s%s", account, HighChar(10));
    brrange(low, high);
  }
  BrSelrec(open_item, 0);
  browse(3, handle, key, key_length, 1, row, item_row_size);
  // With any other key both buffers keep what the caller passed in.
  if (*Getfnkey() != fkey::accept) return 0;
  std::snprintf(reference, 11, "%.10s", row + 8);
  std::snprintf(account, 9, "%.8s", row);
  return 1;
}
