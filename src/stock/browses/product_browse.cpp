// The stock look-ups over stock.m by key and by alpha code.
#include "src/stock/browses/product_browse.h"

#include <cstdio>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "src/common/browses/browse_columns.h"
#include "src/stock/browses/stock_browse_rules.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/using_da.h"
#include "src/stock/updates/free_stock.h"
#include "src/stock/rows/stock_table.h"

namespace {

// Each look-up registers its columns on a local copy of the caller's row, and run then browses the
// stock table with that copy as the row buffer. The caller's row is overwritten only after F9,
// which is what keeps it intact when the operator leaves. The branch restriction read by the
// filters is state kept in the browse rules between calls, so the entry points that depend on it
// set or clear it before browsing. The product-only look-up has its own run, because it suppresses
// duplicates and can tag several rows.
constexpr int product_browse_instance = 1;
constexpr int product_browse_key_length = 24;
constexpr int by_key = 1;
constexpr int by_product = 2;
constexpr int product_browse_by_alpha = 3;

int column(int at, const char* caption, int width, void* value) { return browse_column(at, caption, width, value); }

// Without the branch filter the column number comes back unchanged, so the next column takes this
// place and the numbering has no gap. The column is set on the warehouse field, and
// branch_column_text turns that code into the branch shown.
int branch_column(int at, stock_rec& shown) {
  if (!branch_filter_on()) return at;
  column(at, "branch_mc", 2, shown.warehouse);
  brfmtfld(at, branch_column_text);
  return at + 1;
}

// The key and branch columns from column 1; the next column.
int key_columns(stock_rec& shown) { return branch_column(column(1, "wh_product", 23, shown.warehouse), shown); }

// Adapts free_stock_figures to the formatter signature of the browse, which hands over the row as
// plain bytes.
void free_stock_text(char* text, char* row) { free_stock_figures(text, reinterpret_cast<stock_rec*>(row)); }

// Runs the browse set up so far on stock.m; -1 with the chosen row copied
// to *row after F9, else 0.
int run(int columns, const char* title, BrowseFilter filter, const char* start, int key_no, stock_rec& shown,
        stock_rec* row) {
  // A table that cannot be opened ends the look-up with 0, the same answer as an operator who
  // leaves.
  const int handle = FileHandle(stock_file, product_browse_instance);
  if (handle < 0) return 0;
  const std::string title_text = fmsg(title, 0);
  BrTitle(title_text.c_str());
  if (filter) BrSelrec(filter, 0);
  char key[121];
  // The start text is padded to the width of the key in use: 10 characters for the alpha code, 22
  // for warehouse (2) and product (20). A null start begins with blanks.
  std::snprintf(key, sizeof key, key_no == product_browse_by_alpha ? "%-10.10s" : "%-22.22s", start ? start : "");
  // The callers pass the next free column, so the last one used is one less: in product_browse
  // without a branch column that is 5 - 1 = 4.
  browse(columns - 1, handle, key, product_browse_key_length, key_no, reinterpret_cast<char*>(&shown), int(sizeof shown));
  if (*Getfnkey() != fkey::accept) return 0;
  *row = shown;
  return -1;
}

// Relies on the caller having set the branch restriction, which alpha_browse_filter reads for each
// row.
int alpha_browse(const char* start_alpha, stock_rec* row) {
  if (!stock_browse_guard()) return 0;
  ScopedApp app("st", "stock_browse");
  stock_rec shown = *row;
  int at = column(1, "alpha", 11, shown.alpha_code);
  at = column(at, "wh_product", 23, shown.warehouse);
  at = branch_column(at, shown);
  at = column(at, "description", 21, shown.description);
  return run(at, "alpha_browse", alpha_browse_filter, start_alpha, product_browse_by_alpha, shown, row);
}

}  // namespace

int product_browse(const char* start_key, stock_rec* row) {
  if (!stock_browse_guard()) return 0;
  ScopedApp app("st", "stock_browse");
  stock_rec shown = *row;
  int at = column(key_columns(shown), "alpha", 11, shown.alpha_code);
  at = column(at, "description", 21, shown.description);
  // This column has no field of its own; free_stock_text works its text out from the row being
  // shown.
  column(at, "free_stock_br", 21, nullptr);
  brfmtfld(at++, free_stock_text);
  return run(at, "product_browse", stock_browse_filter, start_key, by_key, shown, row);
}

int product_alpha_browse(const char* start_alpha, stock_rec* row) {
  // Clears what an earlier branch look-up may have left behind, as the restriction outlives the
  // call.
  set_branch_restriction("");
  return alpha_browse(start_alpha, row);
}

int product_alpha_branch_browse(const char* start_alpha, stock_rec* row, const char* branch) {
  set_branch_restriction(branch);
  return alpha_browse(start_alpha, row);
}

int product_long_browse(const char* start_key, stock_rec* row) {
  if (!stock_browse_guard()) return 0;
  ScopedApp app("st", "stock_browse");
  stock_rec shown = *row;
  const int at = column(key_columns(shown), "long_description", 41, shown.long_description);
  return run(at, "product_browse", stock_browse_filter, start_key, by_key, shown, row);
}

int product_alpha_long_browse(const char* start_alpha, stock_rec* row, int group_filter) {
  if (!stock_browse_guard()) return 0;
  ScopedApp app("st", "stock_browse");
  stock_rec shown = *row;
  int at = column(1, "alpha", 11, shown.alpha_code);
  at = column(at, "wh_product", 23, shown.warehouse);
  at = column(at, "long_description", 41, shown.long_description);
  // Without both conditions no filter is set at all, so the warehouse test inside
  // stock_browse_filter is dropped together with the group test.
  const BrowseFilter filter = UsingDA0432() && group_filter ? stock_browse_filter : nullptr;
  return run(at, "alpha_browse", filter, start_alpha, product_browse_by_alpha, shown, row);
}

namespace {

// Browses by product across warehouses; the caller must have set or cleared the branch restriction
// first.
int products_only(char* product, int maximum_tags) {
  ScopedApp app("st", "stock_browse");
  const int handle = FileHandle(stock_file, product_browse_instance);
  if (handle < 0) return 0;
  stock_rec shown{};
  int at = column(1, "product", 20, shown.product);
  at = column(at, "alpha", 11, shown.alpha_code);
  at = column(at, "description", 21, shown.description);
  at = column(at, "units", 11, shown.unit);
  const std::string title = fmsg("products_only_browse", 0);
  BrTitle(title.c_str());
  if (maximum_tags > 0) BrSelect(0, maximum_tags, 0, 0);
  if (branch_filter_on()) BrSelrec(warehouse_browse_filter, 0);
  // The first 20 characters are the product, so further warehouses of the same product are not
  // listed again.
  BrNodupl(20);
  char key[121];
  std::snprintf(key, sizeof key, "%-20.20s", product);
  browse(at - 1, handle, key, 26, by_product, reinterpret_cast<char*>(&shown), int(sizeof shown));
  if (*Getfnkey() != fkey::accept) return 0;
  // With tagging the product is left as it was, since the answer is then the set of tags and not
  // one row.
  if (maximum_tags <= 0) std::snprintf(product, 21, "%20.20s", shown.product);
  return -1;
}

}  // namespace

int products_only_browse(char* product, int maximum_tags) {
  set_branch_restriction("");
  return products_only(product, maximum_tags);
}

int products_only_branch_browse(char* product, int maximum_tags, const char* branch) {
  // The guard comes before the restriction is changed, so a refused user leaves the earlier
  // restriction standing.
  if (!stock_browse_guard()) return 0;
  set_branch_restriction(branch);
  return products_only(product, maximum_tags);
}
