// The look-ups of fixed-asset templates.
#include "src/assets/fixed_assets/fa_template_browses.h"

#include <cstdio>

#include "platform/core/output/messages.h"
#include "platform/core/run/appstate.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "src/assets/fixed_assets/fa_files.h"
#include "src/common/browses/browse_columns.h"

namespace {

// Runs the windows in which an operator picks a fixed-asset template and hands the chosen row
// back, read with lock. Each look-up ties its columns to a cleared local row buffer, then passes
// the start key, key length and key number to one shared runner. The columns must therefore be set
// before the runner calls browse. After F9 the number comes from that buffer and the template is
// read again by it, so the caller gets a locked row and not the copy on screen.
void fa_template_status_column(char* text, char* raw) {
  fa_template_status_text(text, reinterpret_cast<const fatemp_rec*>(raw));
}

// Lets through templates whose status starts with '1'; new ones are stored with "0" and so stay
// out. The raw row must have the layout of fatemp_rec.
int fa_history_filter(char* raw) {
  return reinterpret_cast<const fatemp_rec*>(raw)->template_status[0] == '1' ? 1 : 0;
}

// Runs the window whose columns the caller set on shown (the window's row
// buffer); the chosen template read with lock.
int fa_template_browse_run(int columns, int handle, char* start, int key_length, int key_no, fatemp_rec* shown,
                           fatemp_rec* row, char* number) {
  browse(columns, handle, start, key_length, key_no, reinterpret_cast<char*>(shown), sizeof *shown);
  if (*Getfnkey() != fkey::accept) return 0;
  // The number is padded to eight characters, so "T00012" is read and handed back with two blanks
  // after it.
  char chosen[fa_template_no_length + 1];
  std::snprintf(chosen, sizeof chosen, "%-8.8s", shown->template_no);
  // The caller's number is written only after this read succeeds, which keeps it unchanged on
  // failure.
  if (!fa_template_read(handle, chosen, row, 0)) return 0;
  std::snprintf(number, fa_template_no_length + 1, "%s", chosen);
  return 1;
}

// The columns of the look-ups by template number, on the row shown.
int fa_template_number_columns(fatemp_rec* shown) {
  int at = browse_column(1, "template", 10, shown->template_no);
  at = browse_column_fmt(at, "status", 10, fa_template_status_column);
  at = browse_column(at, "invoice", 12, shown->order_no);
  at = browse_column(at, "fa_num", 14, shown->asset_no);
  at = browse_column(at, "desc", 21, shown->description);
  at = browse_column(at, "supp", 9, shown->customer);
  at = browse_column(at, "alpha", 9, shown->alpha);
  at = browse_column(at, "class", 5, shown->nlcat);
  // Numbering starts at 1 and at is the next free column: after eight columns it is 9, so 8 is
  // returned.
  return at - 1;
}

int fa_template_browse_by_number(int handle, fatemp_rec* row, char* number, bool history) {
  ScopedApp app("fa", "fa_integration");
  fatemp_rec shown{};
  const int columns = fa_template_number_columns(&shown);
  // Set before the window runs; without history no filter is set and all templates are offered.
  if (history) BrSelrec(fa_history_filter, 0);
  BrTitle(fmsg("browse_template", 0));
  char start[121];
  std::snprintf(start, sizeof start, "%-8.8s", number);
  return fa_template_browse_run(columns, handle, start, 10, 1, &shown, row, number);
}

}  // namespace

int fa_template_browse_invoice(int handle, fatemp_rec* row, char* number) {
  ScopedApp app("fa", "fa_integration");
  fatemp_rec shown{};
  int at = browse_column(1, "invoice", 11, shown.order_no);
  at = browse_column(at, "template", 9, shown.template_no);
  at = browse_column(at, "fa_num", 15, shown.asset_no);
  at = browse_column(at, "desc", 21, shown.description);
  at = browse_column(at, "supp", 9, shown.customer);
  char start[121] = "";
  return fa_template_browse_run(at - 1, handle, start, 12, 2, &shown, row, number);
}

int fa_template_browse_asset(int handle, fatemp_rec* row, char* number) {
  ScopedApp app("fa", "fa_integration");
  fatemp_rec shown{};
  int at = browse_column(1, "fa_num", 15, shown.asset_no);
  at = browse_column(at, "invoice", 11, shown.order_no);
  at = browse_column(at, "template", 9, shown.template_no);
  at = browse_column(at, "desc", 21, shown.description);
  at = browse_column(at, "supp", 9, shown.customer);
  char start[121] = "";
  // Key 3 is the index by asset number, the same one the asset numbering probes for a template
  // already holding a number.
  return fa_template_browse_run(at - 1, handle, start, 16, 3, &shown, row, number);
}

int fa_template_browse(int handle, fatemp_rec* row, char* number) {
  return fa_template_browse_by_number(handle, row, number, false);
}

int fa_template_browse_history(int handle, fatemp_rec* row, char* number) {
  return fa_template_browse_by_number(handle, row, number, true);
}
