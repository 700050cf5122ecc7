// The bin browse of bin maintenance and of the receipts' bin entry.
#include "src/stock/choices/bin_browse.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/general_text.h"
#include "src/datafile/access/row_access.h"
#include "src/stock/choices/bin_checks.h"

namespace {

// Shows one warehouse's bins in a chosen order and hands back the picked row and its code.
// BinBrowse puts the warehouse in this shared buffer before the browse starts, because
// of_warehouse receives nothing but a row and search builds its key from it. Each pass of the loop
// sets the columns and limits again, then browses. The lookup key runs search, which may move the
// start key, and the browse opens again from there.
char browsed_warehouse[3];

// The comparison is made at the start of the raw row, so the warehouse must stay the row's first
// field.
int of_warehouse(char* row) { return std::memcmp(row, browsed_warehouse, 2) == 0; }

void status_column(char* text, char* row) { BinStatusText(text, reinterpret_cast<stkbin_rec*>(row)); }

// The columns in the order's sequence: the sort column first.
int set_columns(int order, stkbin_rec* row) {
  struct Column {
    const char* heading;
    int type, width, decimals;
    void* value;
  };
  // The columns point into the caller's row, so browse must read into that same row for them to
  // show its values.
  const Column bin{"bin_number", 'S', 13, 0, row->bin}, alpha{"alpha_code", 'S', 11, 0, row->alpha_code},
      priority{"priority", 'S', 5, 0, row->priority};
  const Column rest[] = {{"status", 'S', 10, 0, nullptr},          {"description", 'S', 21, 0, row->description},
                         {"analysis_a", 'S', 11, 0, row->analysis_a}, {"analysis_b", 'S', 11, 0, row->analysis_b},
                         {"analysis_c", 'S', 11, 0, row->analysis_c}, {"volume", 'N', 8, 3, &row->volume},
                         {"unit", 'S', 5, 0, row->volume_unit}};
  // Order 1 gives bin, alpha, priority; order 2 gives priority, bin, alpha; order 3 gives alpha,
  // bin, priority.
  const Column first[3] = {order == 2 ? priority : order == 3 ? alpha : bin, order == 1 ? alpha : bin,
                           order == 2 ? alpha : priority};
  int n = 0;
  for (const Column& c : first) BrFormat(++n, fmsg(c.heading, 0), c.type, c.width, c.decimals, c.value, 0);
  for (const Column& c : rest) {
    BrFormat(++n, fmsg(c.heading, 0), c.type, c.width, c.decimals, c.value, 0);
    // The column without a value is the status, whose text the routine makes from the row; n is
    // still that column's number here.
    if (!c.value) brfmtfld(n, status_column);
  }
  return n;
}

// The search by bin code ("browse_search"): the key to browse from, the
// warehouse's first key when the code lies beyond its bins; false on F1.
bool search(int handle, std::string* start) {
  openform("browse_search");
  putfield("browse_search", "prompt", fmsg("bin_prompt", 0), 0);
  char code[11] = "";
  fkeys(fmsg("list_19", 0), 0);
  setkeys(fkey::abandon, 1, fkey::accept, 1, 0);
  do {
    WRecordSourceLocation("GETFIELD", "bin_browse", __LINE__);
    getfield("browse_search", 1, 1, "code", code, "S10", 0);
  } while (*Getfnkey() != fkey::abandon && *Getfnkey() != fkey::accept);
  setkeys(0);
  closform("browse_search");
  if (*Getfnkey() != fkey::accept) return false;
  char key[121];
  // Warehouse and code are padded to 2 and 10 characters, so "01" with "A1" gives "01A1" and eight
  // blanks.
  std::snprintf(key, sizeof key, "%-2.2s%-10.10s", browsed_warehouse, code);
  stkbin_rec row{};
  const bool found = HandleFileRead(stkbin_file, handle, "D", 1, key, 0, &row, 0) ||
                     HandleFileRead(stkbin_file, handle, "N", 1, key, 0, &row, 0);
  // The next record may belong to a following warehouse, so the row is checked before its key is
  // used.
  if (found && std::memcmp(row.warehouse, browsed_warehouse, 2) == 0)
    *start = std::string(row.warehouse, 12);
  else
    *start = browsed_warehouse;
  return true;
}

}  // namespace

int BinBrowse(int handle, const char* warehouse, char* bin, stkbin_rec* row) {
  ScopedApp app("st", "st_bin_maintenance");
  std::snprintf(browsed_warehouse, sizeof browsed_warehouse, "%-2.2s", warehouse);
  allowkey(1, 2, 3, 4, 0);
  // The orders count from 1 after the subtraction: a result of 2 is bin order, 4 is alpha order,
  // and 1 or less leaves.
  const int order = pcselbrw(fmsg("bin_browse", 0), fmsg("priority_browse", 0), fmsg("alpha_browse", 0), nullptr) - 1;
  if (order < 1) return 0;
  std::string start = browsed_warehouse;
  for (;;) {
    const int columns = set_columns(order, row);
    if (order == 1) {
      // In bin order the range keeps to the warehouse, its upper end being ten high characters in
      // place of a bin; the other orders test each row instead.
      brrange(browsed_warehouse, (std::string(browsed_warehouse) + HighChar(10)).c_str());
      brfunc(fkey::lookup, brhold);
    } else {
      BrSelrec(of_warehouse, 0);
    }
    char key[121];
    std::snprintf(key, sizeof key, "%s", order == 1 ? start.c_str() : "");
    browse(columns, handle, key, order == 1 ? 12 : order == 2 ? 5 : 10, order, reinterpret_cast<char*>(row),
           sizeof *row);
    if (*Getfnkey() == fkey::lookup) {
      // The result can be ignored, as a search left with F1 does not touch the start key.
      search(handle, &start);
      continue;
    }
    if (*Getfnkey() != fkey::accept) return 0;
    std::snprintf(bin, 11, "%.10s", row->bin);
    return 1;
  }
}
