// The browse of planning batches.
#include "src/release/planning_export/batch_browse.h"

#include <cstdio>
#include <cstring>

#include "platform/core/values/dates.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/file_open.h"
#include "src/release/transport/transport_replanning.h"
#include "src/release/transport/transport_tables.h"

namespace {

// "A" all, "X" all but planned, else one batch status.
char shown_statuses = 'A';

// Answers whether the browse shows a row, going by the filter batch_browse has put in
// shown_statuses. A blank status counts as not in a batch, so such a row appears under that filter
// as well as under "A" and "X".
int batch_shown(char* row) {
  const char status = reinterpret_cast<const tpexpb_rec*>(row)->status[0];
  if (shown_statuses == 'A') return 1;
  if (shown_statuses == 'X') return status != planning_status::planned;
  return status == shown_statuses || (shown_statuses == planning_status::not_in_batch && status == ' ');
}

// Named to BrFormat as the column's field, but not written here: format_status builds the text
// from the row's status letter.
char status_column[16];
char date_column[10];

void format_status(char* text, char* row) {
  const std::string status = planning_status_text(reinterpret_cast<const tpexpb_rec*>(row)->status[0]);
  // Cut to 15 characters and, when shorter, padded on the left, so the text stands at the right of
  // its column.
  std::snprintf(text, BROWSE_TEXT_SIZE, "%15.15s", status.substr(0, 15).c_str());
}

void format_date(char* text, char* row) {
  const int day = reinterpret_cast<const tpexpb_rec*>(row)->plan_day;
  char date[10] = "";
  // A day of zero or less is no date and leaves the column empty.
  if (day > 0) datconv(date, day);
  std::snprintf(text, BROWSE_TEXT_SIZE, "%s", date);
}

}  // namespace

// Asks for a filter first, then browses the batches it lets through. number is both the starting
// place and the answer, so it must hold text on entry, if only an empty one, and have room for 9
// bytes.
int batch_browse(char* number) {
  static const char filters[] = {'A', 'X', planning_status::not_in_batch, planning_status::in_batch,
                                 planning_status::planned, planning_status::replan};
  const int choice = pcselbrw(fmsg("select_all", 0), fmsg("select_all_x", 0), fmsg("select_unplanned", 0),
                              fmsg("select_in_progress", 0), fmsg("select_planned", 0), fmsg("select_replan", 0),
                              nullptr);
  // The first text answers 2, so choices 2 to 7 stand for filters 0 to 5: choice 4 takes
  // filters[2], not in a batch. The texts and the filters must therefore keep the same order. Any
  // other answer returns with number unchanged.
  if (choice < 2 || choice > 7) return 0;
  shown_statuses = filters[choice - 2];
  tpexpb_rec row{};
  BrTitle(fmsg("select_tpb", 0));
  BrFormat(1, fmsg("batch_number", 0), 'S', 8, 0, row.batch, 0);
  BrFormat(2, fmsg("batch_status", 0), 'S', 15, 0, status_column, 0);
  brfmtfld(2, format_status);
  BrFormat(3, fmsg("description", 0), 'S', 40, 0, row.description, 0);
  BrFormat(4, fmsg("planning_date", 0), 'S', 8, 0, date_column, 0);
  brfmtfld(4, format_date);
  BrSelrec(batch_shown, 0);
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s", number);
  browse(4, FileHandle(tpexpb_file, 1), key, 8, 1, reinterpret_cast<char*>(&row), static_cast<int>(sizeof row));
  // Leaving the browse with any key but accept empties number, unlike leaving the filter choice.
  if (*Getgotkey() != fkey::accept) {
    number[0] = '\0';
    return 0;
  }
  std::snprintf(number, 9, "%.8s", row.batch);
  return 1;
}
