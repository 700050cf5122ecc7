// The browse over a partially picked order's lines.
#include "src/despatch/pick_by_list/pick_lines_browse.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/despatch/pick_by_list/pick_bundle.h"
#include "src/despatch/pick_by_list/pick_by_list_run.h"
#include "src/despatch/pick_by_list/pick_by_list_tables.h"
#include "src/despatch/pick_by_list/picked_quantity.h"

namespace {

// The run whose marks the browse's routines work on, while it shows.
pick_by_list_run* browsing = nullptr;
// The browse reads each row into this buffer, and the warehouse and product columns point straight
// into its fields, so it has to outlive the call that sets them up.
opdet_rec browse_row{};

// A line with a bundle link belongs to a bundle header. It is shown, but it cannot be marked and
// is not counted in the result.
bool component(const opdet_rec& line) { return !blank_text(line.bundle_link, sizeof line.bundle_link); }

// Used by the browse filter and by the count after it, so that the result rests on the same types
// of line the operator saw.
bool shown_type(const opdet_rec& line) {
  const char type = line.line_type[0];
  return type == opdet_line_type::stock || type == opdet_line_type::bundle || type == opdet_line_type::bundle_alt;
}

int shown_row(char* row) { return shown_type(*reinterpret_cast<const opdet_rec*>(row)) ? 1 : 0; }

void line_number_column(char* text, char* row) {
  std::snprintf(text, BROWSE_TEXT_SIZE, "%-4.4s", reinterpret_cast<const opdet_rec*>(row)->lineno);
}

void quantity_column(char* text, char* row) {
  std::snprintf(text, BROWSE_TEXT_SIZE, "%-20.5f",
                picked_quantity(pick_line_key(*reinterpret_cast<opdet_rec*>(row)).c_str()));
}

void status_column(char* text, char* row) {
  const opdet_rec& line = *reinterpret_cast<const opdet_rec*>(row);
  // The link is tested before the mark, so a component shows as a bundle line whatever the marks
  // list holds.
  const char* key = component(line)                                            ? "bundle_line"
                    : pick_line_marked(*browsing, pick_line_key(line).c_str()) ? "picked"
                                                                               : "not_picked";
  std::snprintf(text, BROWSE_TEXT_SIZE, "%-14.14s", fmsg(key, nullptr));
}

int toggle_row(char* key) {
  opdet_rec line{};
  char line_key[opdet_key_length + 1];
  std::snprintf(line_key, sizeof line_key, "%-14.14s", key);
  // The routine is given only the key, so the row is read to see its bundle link.
  if (FileRead(opdet_file, pick_by_list_table::instance, "D", 1, line_key, 0, &line, 0) == 1 && component(line)) {
    fpopmsg("bundle_header_only", 0);
    return 0;
  }
  pick_toggle_state(*browsing, line_key);
  return 0;
}

}  // namespace

// The first call for a line writes "Y"; later calls turn it to "N" and back. An entry is not
// removed when unmarked, so being listed does not mean being picked, and pick_line_marked has to
// test the mark as well.
void pick_toggle_state(pick_by_list_run& run, const char* line_key) {
  if (!list_created(&run.picked_lines))
    list_create_unique(&run.picked_lines, sizeof(picked_line_entry), opdet_key_length);
  picked_line_entry entry{};
  std::snprintf(entry.line_key, sizeof entry.line_key, "%-14.14s", line_key);
  char key[opdet_key_length + 1];
  // The key is kept apart from the entry because the read below fills the entry.
  std::memcpy(key, entry.line_key, sizeof key);
  if (list_read(&run.picked_lines, "D", 0, key, &entry) == -1) {
    entry.mark = entry.mark == 'Y' ? 'N' : 'Y';
    list_rewrite(&run.picked_lines, &entry);
    return;
  }
  // In the list a space stands where the terminator was, so a stored line_key must not be used as
  // a C string.
  entry.line_key[opdet_key_length] = ' ';
  entry.mark = 'Y';
  list_write(&run.picked_lines, &entry);
}

bool pick_line_marked(pick_by_list_run& run, const char* line_key) {
  if (!list_created(&run.picked_lines)) return false;
  char key[opdet_key_length + 1];
  std::snprintf(key, sizeof key, "%-14.14s", line_key);
  picked_line_entry entry{};
  return list_read(&run.picked_lines, "D", 0, key, &entry) == -1 && entry.mark == 'Y';
}

int pick_lines_browse(pick_by_list_run& run, const char* order_no) {
  browsing = &run;
  char low[opdet_key_length + 1], high[opdet_key_length + 1];
  // The range spans every line number of the order: four spaces sort before digits and letters,
  // and four 0x7f characters after them.
  std::snprintf(low, sizeof low, "%-10.10s%-4.4s", order_no, " ");
  std::snprintf(high, sizeof high, "%-10.10s%c%c%c%c", order_no, '\x7f', '\x7f', '\x7f', '\x7f');
  int column = 0;
  BrFormat(++column, fmsg("line_number", nullptr), 'S', 5, 0, nullptr, 0);
  brfmtfld(column, line_number_column);
  BrFormat(++column, fmsg("warehouse", nullptr), 'S', 3, 0, browse_row.warehouse, 0);
  BrFormat(++column, fmsg("product", nullptr), 'S', 21, 0, browse_row.product, 0);
  BrFormat(++column, fmsg("pick_qty", nullptr), 'S', 21, 0, nullptr, 0);
  brfmtfld(column, quantity_column);
  BrFormat(++column, fmsg("pick_status", nullptr), 'S', 15, 0, nullptr, 0);
  brfmtfld(column, status_column);
  BrSelrec(shown_row, 0);
  brrange(low, high);
  brfunc(fkey::f8, toggle_row);
  brmsg(1, fmsg("browse_list_1", nullptr));
  char start[opdet_key_length + 1];
  std::memcpy(start, low, sizeof start);
  const int key = browse(column, FileHandle(opdet_file, pick_by_list_table::instance), start, opdet_key_length, 1,
                         reinterpret_cast<char*>(&browse_row), sizeof browse_row);
  // The column and key routines use this pointer only while the browse shows, and the run belongs
  // to the caller.
  browsing = nullptr;
  // Leaving by another key gives 0 even when lines were marked; the marks themselves stay in the
  // list.
  if (key != fkey::accept) return 0;
  int marked = 0, unmarked = 0;
  // Counted from the order's lines and not from the marks list, since a line never toggled has no
  // entry there. With three lines that count, two marked give -1, three give 1 and none gives 0.
  for (const opdet_rec& line : pick_order_lines(order_no)) {
    if (!shown_type(line) || component(line)) continue;
    (pick_line_marked(run, pick_line_key(line).c_str()) ? marked : unmarked)++;
  }
  // Tested first, so that an order without a line to count gives 0 and not "all marked".
  if (marked == 0) return 0;
  return unmarked == 0 ? 1 : -1;
}
