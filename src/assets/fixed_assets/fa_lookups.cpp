// The look-ups of the fixed-asset template entry.
#include "src/assets/fixed_assets/fa_lookups.h"

#include <cstdio>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "src/assets/asset_master_table.h"
#include "src/assets/fixed_assets/fa_depreciation_codes.h"
#include "src/assets/fixed_assets/fa_nominal_categories.h"
#include "src/common/browses/browse_columns.h"
#include "src/common/general_text.h"
#include "src/datafile/access/file_open.h"

namespace {

// Lets the operator pick an asset, a nominal category or a depreciation code from a browse and
// puts its key into the caller's buffer. Each look-up ties its columns to a local row, copies the
// present key as the starting point, runs the browse and then asks chosen whether a row was
// accepted. The row given to the columns has to be the one given to the browse.
constexpr int kInstance = 1;

// Looks at the current function key, so it must be asked straight after the browse, before other
// input can change it.
bool chosen() { return *Getfnkey() == fkey::accept; }

// Categories of more than 2 characters, without leading and trailing blanks.
int fa_nlcat_code_filter(char* raw) {
  const fanlcat_rec& row = *reinterpret_cast<const fanlcat_rec*>(raw);
  const std::string code = fit_text(row.code, 4);
  const std::size_t first = code.find_first_not_of(' ');
  if (first == std::string::npos) return 0;
  // Counts from the first to the last character that is not blank: " AB " gives 2 and is left out,
  // "ABC" gives 3 and is shown.
  return code.find_last_not_of(' ') - first + 1 > 2 ? 1 : 0;
}

}  // namespace

int fa_asset_browse_number(char* asset_no, int size) {
  ScopedApp app("fa", "fa_integration");
  famast_rec row{};
  int at = browse_column(1, "key", 15, row.asset_no);
  at = browse_column(at, "alpha", 9, row.alpha);
  at = browse_column(at, "desc", 21, row.description);
  at = browse_column(at, "code", 3, row.code);
  char start[121];
  // The browse gets a copy, so the caller's number is unchanged when nothing is chosen.
  std::snprintf(start, sizeof start, "%s", asset_no);
  browse(at - 1, FileHandle(famast_file, kInstance), start, 16, 1, reinterpret_cast<char*>(&row), sizeof row);
  if (!chosen()) return 0;
  std::snprintf(asset_no, size, "%-14.14s", row.asset_no);
  return 1;
}

int fa_nlcat_browse(char* category, int size) {
  ScopedApp app("fa", "fa_integration");
  fanlcat_rec row{};
  int at = browse_column(1, "class", 5, row.code);
  at = browse_column(at, "desc", 21, row.description);
  // Must be set before the browse starts, as it decides which categories are listed.
  BrSelrec(fa_nlcat_code_filter, 0);
  char start[121];
  std::snprintf(start, sizeof start, "%s", category);
  browse(at - 1, FileHandle(fanlcat_file, kInstance), start, 6, 1, reinterpret_cast<char*>(&row), sizeof row);
  if (!chosen()) return 0;
  // The code field has 6 characters but only the first 4 form the key; the caller needs 5 bytes to
  // receive them all.
  std::snprintf(category, size, "%-4.4s", row.code);
  return 1;
}

int fa_depcode_browse(char* code, int size) {
  ScopedApp app("fa", "fa_integration");
  fadep_rec row{};
  int at = browse_column(1, "Code", 3, row.code);
  at = browse_column(at, "desc", 31, row.description);
  at = browse_column(at, "type", 3, row.method);
  char start[121];
  std::snprintf(start, sizeof start, "%s", code);
  browse(at - 1, FileHandle(fadep_file, kInstance), start, 4, 1, reinterpret_cast<char*>(&row), sizeof row);
  if (!chosen()) return 0;
  std::snprintf(code, size, "%-3.3s", row.code);
  return 1;
}
