// The scheme look-up of a manual discount row: the row's scheme replaced by
// another scheme of its level (F9), or the row deleted (F5).
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "platform/screen/popups.h"
#include "src/charges/charge_table_reads.h"
#include "src/charges/repository/charge_repository.h"
#include "src/charges/scheme_rows.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/list/linked_list.h"
#include "src/discounts/charges/manual_disc_schemes.h"
#include "src/discounts/charges/manual_discount_window.h"

namespace {

// Opens a browse on the scheme headers at the row's manual scheme and applies the key that ends it
// to the repository list. The row is found by key 1 before the browse and again after it, so that
// the change acts on the list's current row. The browse filter takes only a row, so the level
// reaches it through level_shown, which must be set first. On -1 the calling window switches the
// discounts off and works them out again.
constexpr int manual_disc_pick_scheme_at = 6;  // in the charge identification
char level_shown = 'O';

// Schemes of the row's level only (order or line).
int scheme_of_level(char* row) {
  return reinterpret_cast<const cgchgsch_rec*>(row)->level[0] == level_shown;
}

// The list's row of key 1 made current; false when it is gone.
bool find_row(LinkedList* repository, const char* row_key, cgrepos_rec* row) {
  char key[sizeof row->repos_key1];
  std::snprintf(key, sizeof key, "%s", row_key);
  return list_read(repository, "D", 0, key, row) != 0;
}

}  // namespace

int manual_disc_scheme_pick(LinkedList* repository, const char* row_key, const char* level) {
  cgrepos_rec row{};
  if (!find_row(repository, row_key, &row)) return 0;
  const std::string scheme = CGExtractChargeScheme(row.repos_key2, cgrepos_file);
  if (!is_manual_scheme(scheme.c_str())) {
    fpopmsg("not_a_manual_discoun", 0);
    return 0;
  }
  level_shown = level[0] == 'O' ? 'O' : 'L';
  cgchgsch_rec header{};
  const std::string code = fmsg("scheme_code", 0), priority = fmsg("priority", 0), order_line = fmsg("OrderLine", 0);
  BrFormat(1, code.c_str(), 'S', 4, 0, header.scheme_code, 0);
  BrFormat(2, priority.c_str(), 'S', 4, 0, header.priority, 0);
  BrFormat(3, order_line.c_str(), 'S', 1, 0, header.level, 0);
  BrSelrec(scheme_of_level, 0);
  brmsg(1, fmsg("f9_replace_disc", 0));
  brmsg(2, fmsg("f5_delete_disc", 0));
  brfunc(fkey::f5, brhold);
  char key[121];
  std::snprintf(key, sizeof key, "%-4.4s", scheme.c_str());
  browse(3, FileHandle(cgchgsch_file, 1), key, 4, 1, reinterpret_cast<char*>(&header), sizeof header);
  const int key_pressed = *Getfnkey();
  // F1 leaves before the list is touched, so 0 spares the window a recalculation.
  if (key_pressed == fkey::abandon) return 0;
  if (!find_row(repository, row_key, &row)) return -1;
  if (key_pressed == fkey::f5) {
    // The erase names no row: it relies on find_row having just made this one current.
    list_erase(repository);
  } else if (key_pressed == fkey::accept) {
    char chosen[5];
    std::snprintf(chosen, sizeof chosen, "%-4.4s", header.scheme_code);
    // The code fills both the scheme and the rule part, positions 6 to 9 and 10 to 13, so "AB" is
    // stored as "AB  AB  ". manual_disc_rule_show compares these eight characters with a rule's
    // charge code.
    std::memcpy(row.repos_key2 + manual_disc_pick_scheme_at, chosen, 4);
    std::memcpy(row.repos_key2 + manual_disc_pick_scheme_at + 4, chosen, 4);
    std::snprintf(row.chcodedet, sizeof row.chcodedet, "%.4s", reinterpret_cast<const char*>(&header) + 4);
    list_rewrite(repository, &row);
  }
  return -1;
}
