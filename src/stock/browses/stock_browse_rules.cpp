// Branch guard, branch column and record filters of the stock look-ups.
#include "src/stock/browses/stock_browse_rules.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/core/run/user.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/purchase_user_restrictions.h"
#include "src/stock/rows/stock_table.h"
#include "src/stock/warehouse_branches.h"
#include "src/common/browses/branch_filter.h"

namespace {

// Decides whether a stock look-up may open and which rows it shows. The look-ups first call the
// guard, then store a branch or product in the one static block here, and the browse calls the
// filters row by row, which read it back. A filter gets nothing but the row, so these values must
// be set before the browse starts, and they stay until the next call changes them.
struct BrowseStatics {
  char branch[3] = "  ";  // the branch restriction
  char product[21] = {};  // the product compared
};

BrowseStatics& statics() {
  static BrowseStatics s;
  return s;
}

bool restricted() { return std::strcmp(statics().branch, "  ") != 0; }

// With no restriction in force no warehouse is outside, and the branch is not looked up.
bool outside_restriction(const char* warehouse) {
  return restricted() && std::strncmp(WarehouseBranch(warehouse), statics().branch, 2) != 0;
}

}  // namespace

int user_has_branches() {
  char user_key[9], key[121];
  std::snprintf(user_key, sizeof user_key, "%-8.8s", ch_getuser());
  std::snprintf(key, sizeof key, "%s", user_key);
  stkubr_rec row{};
  // The global status is saved here and put back after the reads, so this check does not disturb
  // the caller's error code.
  const int status = *Geterrcode();
  // Only a read that finds no row goes on to the next: a table that cannot
  // be read is said as such, not as a user without branches.
  bool read = FileRead(stkubr_file, 1, "D", 1, key, 0, &row, 0);
  if (!read && dbstatus::no_row(*Geterrcode())) read = FileRead(stkubr_file, 1, "N", 1, key, 0, &row, 0);
  const int outcome = *Geterrcode();
  // The second read may land on the next user's row, so a successful read counts only when its
  // user matches all of the padded key.
  const bool found = read && std::strncmp(row.user, user_key, sizeof row.user) == 0;
  *Geterrcode() = status;
  if (found) return 1;
  const std::string user = trimmed_right(ch_getuser());
  if (read_failed(outcome)) fpopmsg("rows_not_read", dbi_error_text(), 0);
  else fpopmsg("no_branches", user.c_str(), 0);
  *Getfnkey() = 1;
  *Getgotkey() = 1;
  return 0;
}

// The branch rows are read, and the message shown, only under branch control.
bool stock_browse_guard() { return !UsingDA0744() || user_has_branches(); }

bool branch_filter_on() { return UsingDA0744() && branch_filter_flag(2) == 1; }

void branch_column_text(char* text, char* row) { std::snprintf(text, 3, "%s", WarehouseBranch(row)); }

void set_branch_restriction(const char* branch) {
  // Always stores two characters: "A" becomes "A ", and null or empty becomes two blanks, the
  // value restricted() takes as none.
  std::snprintf(statics().branch, sizeof statics().branch, "%-2.2s", branch ? branch : "");
}

int stock_browse_filter(char* row) {
  if (branch_filter_on() && !WarehouseAllowed(row)) return 0;
  if (!UsingDA0432()) return 1;
  const auto& stock = *reinterpret_cast<const stock_rec*>(row);
  return po_user_group_ok(stock.analysis_a, stock.analysis_b, stock.analysis_c);
}

int alpha_browse_filter(char* row) {
  if (!stock_browse_filter(row)) return 0;
  // The restriction counts here only while the branch filter is on.
  return branch_filter_on() && outside_restriction(row) ? 0 : 1;
}

// Does not test the branch filter itself; the look-ups install it only when that is on.
int warehouse_browse_filter(char* row) {
  if (!UserWarehouseAllowed(row)) return 0;
  return outside_restriction(row) ? 0 : 1;
}

void set_compared_product(const char* product) {
  // Padded to 20 so that product_across_filter can compare the full field width.
  std::snprintf(statics().product, sizeof statics().product, "%-20.20s", product);
}

int product_across_filter(char* row) {
  if (branch_filter_on() && !WarehouseAllowed(row)) return 0;
  return std::strncmp(reinterpret_cast<const stock_rec*>(row)->product, statics().product, 20) == 0;
}
