// The export look-ups of the transfer services.
#include "src/nominal/intercompany/export_browses.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "platform/screen/browse_rows.h"
#include "src/common/browses/browse_columns.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/module_switches.h"
#include "src/nominal/intercompany/transfer_rows.h"

namespace {

// Offers two pick lists over ieauhdr.m, both limited to rows whose trans_status is 'P'. The file
// list reads the whole table first, folds the rows into one line per file name in memory and
// browses those lines. The transaction list browses the table itself through a row filter and then
// collects the tagged keys. Both use the same file instance, and both answer -1 only when the
// browse ended with the accept key.
constexpr int export_instance = 1;
constexpr int export_tag_limit = 20;
constexpr int export_name_width = 17;

// Shared by both look-ups, so a change to what counts as waiting reaches the two lists together.
bool export_waiting(const ieauhdr_rec& row) { return row.trans_status == 'P'; }

// The row filter handed to BrSelrec: it gets raw record bytes, and 1 shows the row. The file
// look-up has no such route test, so it can offer a file whose transactions are not listed here.
int export_transaction_shows(char* bytes) {
  const auto* row = reinterpret_cast<const ieauhdr_rec*>(bytes);
  return export_waiting(*row) && (row->route_status == 'S' || row->route_status == 'E') ? 1 : 0;
}

// One line of the file look-up: the name and the date it was written.
#pragma pack(push, 1)
struct export_file_line {
  char name[export_name_width + 1];
  char date[9];
};
#pragma pack(pop)

}  // namespace

int ie_export_file_browse(char* name) {
  const ScopedApp look_up("ie", "ie_exp_ascii_br");
  if (FileOpen(ieauhdr_file, export_instance, 0) < 0) return 0;
  const bool long_names = UsingDA0582() != 0;
  MemoryRows lines(export_name_width, static_cast<int>(sizeof(export_file_line)));
  std::set<std::string> seen;
  char key[121] = "";
  ieauhdr_rec row{};
  for (bool found = [&] {
         FXSelect(ieauhdr_file, -1);
         return file_row_or_stop(FileRead(ieauhdr_file, export_instance, "F", 1, key, 0, &row, 0), "ieauhdr.m");
       }();
       found; found = [&] {
         FXSelect(ieauhdr_file, -1);
         return file_row_or_stop(FileRead(ieauhdr_file, export_instance, "N", 1, key, 0, &row, 0), "ieauhdr.m");
       }()) {
    // The switch decides which field identifies a file: 17 characters of the long name or 12 of
    // the short one. Rows that differ only in the other field merge into one line.
    const std::string file = long_names ? trimmed_right(field_text(row.out_ascii_ext, export_name_width))
                                        : trimmed_right(field_text(row.out_ascii_file, 12));
    // The order of the tests matters: a name enters seen only after its row has passed the others,
    // so a row that is not waiting cannot use up a name. Of three F1 rows with only the last two
    // at 'P', the second gives the line and its date and the third is dropped.
    if (file.empty() || !export_waiting(row) || !seen.insert(file).second) continue;
    export_file_line line{};
    std::snprintf(line.name, sizeof line.name, "%-17.17s", file.c_str());
    std::snprintf(line.date, sizeof line.date, "%.8s", row.out_ascii_date);
    lines.add(line.name, std::string(reinterpret_cast<const char*>(&line), sizeof line));
  }
  // The columns point into shown and the chosen line is read back from it, so the starting name is
  // copied to a buffer of its own, padded to 17 characters like the keys of the lines.
  export_file_line shown{};
  std::snprintf(shown.name, sizeof shown.name, "%-17.17s", name ? name : "");
  int at = browse_column(1, "out_ascii_file", export_name_width, shown.name);
  at = browse_column(at, "out_ascii_date", 8, shown.date);
  BrTitle(fmsg("ie_exp_ascii_br", 0));
  char start[export_name_width + 1];
  std::snprintf(start, sizeof start, "%s", shown.name);
  browse_rows(at - 1, lines, start, export_name_width, reinterpret_cast<char*>(&shown), static_cast<int>(sizeof shown));
  if (*Getgotkey() != fkey::accept) return 0;
  if (name) std::snprintf(name, export_name_width + 1, "%s", trimmed_right(field_text(shown.name, export_name_width)).c_str());
  return -1;
}

int ie_export_transaction_browse(char (*keys)[11]) {
  const ScopedApp look_up("ie", "ie_exp_tran_br");
  // Blanked before the table is opened, so that a failed open or an abandoned browse leaves blank
  // entries and no old contents.
  for (int i = 0; i < export_tag_limit; ++i) std::snprintf(keys[i], 11, "%-10.10s", "");
  if (FileOpen(ieauhdr_file, export_instance, 0) < 0) return 0;
  ieauhdr_rec row{};
  int at = browse_column(1, "trans_seqno", 10, row.trans_seqno);
  at = browse_column(at, "trans_key", 32, row.trans_key);
  at = browse_column(at, "trans_type", 3, row.trans_type);
  at = browse_column(at, "route_status", 1, &row.route_status);
  at = browse_column(at, "create_date", 8, row.create_date);
  at = browse_column(at, "out_ascii_file", 12, row.out_ascii_file);
  at = browse_column(at, "out_ascii_date", 8, row.out_ascii_date);
  BrTitle(fmsg("ie_exp_tran_br", 0));
  BrSelrec(export_transaction_shows, 0);
  BrSelect(0, export_tag_limit, 0, 0);
  // The browse gets only the part of the record before expense_map; the columns and the fields the
  // filter tests must lie in that part.
  browse(at - 1, FileHandle(ieauhdr_file, export_instance), row.trans_seqno, 10, 1, reinterpret_cast<char*>(&row),
         static_cast<int>(offsetof(ieauhdr_rec, expense_map)));
  if (*Getgotkey() != fkey::accept) return 0;
  int chosen = 0;
  for (; chosen < export_tag_limit; ++chosen) {
    const char* tagged = brselkey(chosen);
    if (!tagged || !*tagged) break;
    std::snprintf(keys[chosen], 11, "%-10.10s", tagged);
  }
  // Without tags, the row on which accept was pressed is the choice. Three tags would fill keys[0]
  // to keys[2] and leave the rest blank.
  if (chosen == 0) std::snprintf(keys[0], 11, "%-10.10s", row.trans_seqno);
  return -1;
}
