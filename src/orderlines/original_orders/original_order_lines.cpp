// Original lines and their parts.
#include "src/orderlines/original_orders/original_order_lines.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/run.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/row_access.h"
#include "src/orderlines/original_orders/original_order_close.h"
#include "src/orderlines/original_orders/original_order_links.h"
#include "src/orderlines/original_orders/original_order_numbers.h"
#include "src/stock/rows/stock_key.h"
#include "src/cyclor/oi/upper_calls.h"

namespace {

// Treats an original order line and the parts it was split into as one, by walking cross-reference
// rows that pair a part's line key (key 1) with its original line (key 2). Counts, the next free
// line number and the sums rely on key 2, which keeps the parts of a line together and the lines
// of an order in sequence. Once a part is gone, its order is closed if empty and the remaining
// parts are summed again, or a comment line takes the place of the original line. The reads here
// take no lock.
constexpr int kLineKey = 14;
constexpr int kOriginalLinesOrderNumber = 10;

using Key = char[kLineKey + 7];

// A missing row and a failed read both give false; code that must tell them apart uses
// read_status.
bool read_row(int handle, const char* mode, int key_no, char* key, oporigx_rec* row) {
  return HandleFileRead(oporigx_file, handle, mode, key_no, key, lockflag::none, row, 0) != 0;
}

// The status of a read: dbstatus::ok with a row, a negative status without.
int read_status(int handle, const char* mode, int key_no, char* key, oporigx_rec* row) {
  return file_status(HandleFileRead(oporigx_file, handle, mode, key_no, key, lockflag::none, row, 0));
}

// Positions key 2 on the key and reads the first row at or after it.
int first_at_or_after(int handle, const char* start, oporigx_rec* row) {
  Key key = {};
  std::snprintf(key, sizeof key, "%s", start);
  const int status = read_status(handle, "D", 2, key, row);
  // Only a missing row moves on to the next one; a failed read goes back to the caller as it is.
  return dbstatus::no_row(status) ? read_status(handle, "N", 2, key, row) : status;
}

bool original_order_lines_read_line(int opdet_handle, const char* line_key, opdet_rec* line, opdet_xstruct* line_ext) {
  char key[121];
  std::snprintf(key, sizeof key, "%.14s", line_key);
  FXSelect(opdet_file, -1);
  return readx(opdet_file, opdet_handle, "D", 1, key, lockflag::none, line, line_ext, 0, 0,
               sizeof *line_ext) != 0;
}

// The further part's amounts and quantities added to the sum.
void add_part(opdet_rec& sum, const opdet_rec& part) {
  // Fields not listed here, such as product and warehouse, keep the values of the first part.
  sum.value += part.value;
  sum.weight += part.weight;
  sum.vat_amount += part.vat_amount;
  sum.qty_ordered += part.qty_ordered;
  sum.qty_despatched += part.qty_despatched;
  sum.qty_allocated += part.qty_allocated;
  sum.unit_tax_amount += part.unit_tax_amount;
  // A further part whose unit_tax_amount is zero or negative leaves unit_qty_ordered alone, while
  // its other unit quantities still count.
  if (part.unit_tax_amount > 0) sum.unit_qty_ordered += part.unit_qty_ordered;
  sum.unit_qty_allocated += part.unit_qty_allocated;
  sum.unit_qty_despatched += part.unit_qty_despatched;
}

}  // namespace

// Counts the key 2 rows of one original line: two parts give 2. The answer 0 is kept for a failed
// read.
int orig_line_part_count(int oporigx_handle, const char* original_line_key) {
  Key key = {};
  std::snprintf(key, sizeof key, "%.14s", original_line_key);
  oporigx_rec row{};
  int count = 0;
  int status = read_status(oporigx_handle, "D", 2, key, &row);
  for (; status == dbstatus::ok && std::strncmp(row.original_line, original_line_key, kLineKey) == 0;
       status = read_status(oporigx_handle, "N", 2, key, &row))
    ++count;
  if (!row_read(status, "part of the original line")) return 0;
  // A line without cross-reference rows was never split and counts as its own single part.
  return count > 0 ? count : 1;
}

// Returns the number of different original lines of the order, or -1 when a read failed, so that a
// failure is not mistaken for an order without lines.
int orig_line_count(int oporigx_handle, const char* order_number) {
  char base[kOriginalLinesOrderNumber + 1];
  std::snprintf(base, sizeof base, "%.10s", order_number);
  order_base_number(base);
  char padded[kOriginalLinesOrderNumber + 1];
  // Padding to ten characters keeps orders apart: unpadded, "ORD1" would also match the rows of
  // "ORD10".
  std::snprintf(padded, sizeof padded, "%-10.10s", base);
  oporigx_rec row{};
  int count = 0;
  std::string last;
  Key key = {};
  int status = first_at_or_after(oporigx_handle, padded, &row);
  for (; status == dbstatus::ok && std::strncmp(row.original_line, padded, kOriginalLinesOrderNumber) == 0;
       status = read_status(oporigx_handle, "N", 2, key, &row)) {
    if (last != row.original_line) ++count;
    last = row.original_line;
  }
  return row_read(status, "original line of the order") ? count : -1;
}

// Looks up the original line through the part's own key, then counts its parts; -1 from two parts
// on, 0 otherwise, also when the line has no cross-reference row.
int orig_line_is_split(int oporigx_handle, const char* line_key) {
  Key key = {};
  std::snprintf(key, sizeof key, "%.14s", line_key);
  oporigx_rec row{};
  if (!read_row(oporigx_handle, "D", 1, key, &row)) return 0;
  return orig_line_part_count(oporigx_handle, row.original_line) >= 2 ? -1 : 0;
}

// Returns -1 when the line may be amended and 0 when not. A new warehouse or product is refused on
// a split line, since it would alter one part only; *changed becomes -1 only for a permitted
// change.
int orig_line_amend_check(int oporigx_handle, int opdet_handle, const char* line_key, const char* warehouse,
                          const char* product, int* changed) {
  *changed = 0;
  opdet_rec line{};
  opdet_xstruct line_ext{};
  if (!original_order_lines_read_line(opdet_handle, line_key, &line, &line_ext)) return 0;
  char stored[23], given[23];
  set_stock_key(stored, line.warehouse, line.product);
  set_stock_key(given, warehouse, product);
  if (std::strcmp(stored, given) == 0) return -1;
  if (orig_line_is_split(oporigx_handle, line_key)) {
    fpopmsg("oo_no_amend_m", std::string(line_key, strnlen(line_key, kLineKey)).c_str(), 0);
    return 0;
  }
  *changed = -1;
  return -1;
}

int next_orig_line_key(int oporigx_handle, const char* line_key, char* out_key) {
  Key key = {};
  std::snprintf(key, sizeof key, "%.14s", line_key);
  oporigx_rec row{};
  if (!read_row(oporigx_handle, "D", 1, key, &row)) return 0;
  char order[kOriginalLinesOrderNumber + 1];
  std::snprintf(order, sizeof order, "%.10s", row.original_line);
  std::snprintf(key, sizeof key, "%-10.10s9999", order);
  // Finding nothing is the wanted result here: it shows that 9999 is free and sets the starting
  // point for the backward read. After 9998 the number 9999 is still given out, and the next call
  // stops here.
  if (read_row(oporigx_handle, "D", 2, key, &row)) {
    fpopmsg("no_oo_lines_left", key, 0);
    return 0;
  }
  // The last line of the order lies just before line 9999.
  dbi_scroll(oporigx_handle, 1);
  const bool found = read_row(oporigx_handle, "P", 2, key, &row);
  dbi_scroll(oporigx_handle, 0);
  // With no line below 9999 in this order, the backward read lands on a row of an earlier order,
  // whose number must not be continued.
  if (!found || std::strncmp(row.original_line, order, kOriginalLinesOrderNumber) != 0) {
    fpopmsg("no_oo_new_found", order, key, 0);
    return 0;
  }
  const int number = std::atoi(row.original_line + kOriginalLinesOrderNumber);
  std::snprintf(out_key, kLineKey + 1, "%s", opdet_key(order, number + 1).c_str());
  return -1;
}

// Copies the first part whole and adds the amounts of the others. Returns -1 with the sum, or 0
// when there is no part or a read failed; after a 0 the line may hold a partial sum and next_key
// is not set.
int orig_line_sum(const char* original_line_key, int oporigx_handle, int opdet_handle, opdet_rec* line,
                  char* line_key, char* next_key, char* marker, opdet_xstruct* line_ext) {
  *marker = ' ';
  char wanted[kLineKey + 1];
  std::snprintf(wanted, sizeof wanted, "%.14s", original_line_key);
  Key key = {};
  std::snprintf(key, sizeof key, "%s", wanted);
  oporigx_rec row{};
  // A row that could not be read is no end of the parts: the sum would
  // leave them out.
  const int found = read_status(oporigx_handle, "D", 2, key, &row);
  if (!row_read(found, "original line") || found != dbstatus::ok) return 0;
  bool first = true;
  for (;;) {
    opdet_rec part{};
    opdet_xstruct part_ext{};
    // A cross reference to an order line that does not exist would make the sum wrong, so the run
    // ends.
    if (!original_order_lines_read_line(opdet_handle, row.line_key, &part, &part_ext)) {
      fpopmsg("order_line_gone", row.line_key, 0);
      finish(exit_status::failed);
    }
    if (first) {
      *line = part;
      *line_ext = part_ext;
      std::snprintf(line_key, kLineKey + 1, "%s", row.line_key);
      first = false;
    } else {
      add_part(*line, part);
      *marker = fmsg("oo_multiple", 0)[0];
    }
    const int status = read_status(oporigx_handle, "N", 2, key, &row);
    if (!row_read(status, "part of the original line")) return 0;
    if (status != dbstatus::ok) {
      // Blanks tell the caller that no original line follows in the whole table.
      std::snprintf(next_key, kLineKey + 1, "%-14s", "");
      return -1;
    }
    if (std::strncmp(row.original_line, wanted, kLineKey) != 0) {
      // The following original line may belong to another order, so a caller walking one order has
      // to compare the order number before going on.
      std::snprintf(next_key, kLineKey + 1, "%s", row.original_line);
      return -1;
    }
  }
}

// Writes the comment line under the original line's own key and then its cross reference. *line is
// filled before the write, so it holds the comment even when 0 is returned.
int orig_deleted_comment_line(const char* original_line_key, int oporigx_handle, int opdet_handle,
                              int opsect_handle, opdet_rec* line) {
  const std::string text = fmsg("oo_deleted", 0);
  opdet_rec comment = opdet_new();
  opdet_xstruct comment_ext{};
  char key[kLineKey + 1];
  std::snprintf(key, sizeof key, "%.14s", original_line_key);
  // The copy runs past the order number into the line number behind it, so the key given must have
  // all 14 characters.
  std::memcpy(comment.order_no, key, kLineKey);
  comment.line_type[0] = opdet_line_type::comment;
  std::snprintf(comment.warehouse, sizeof comment.warehouse, "%s", "dx");
  std::snprintf(comment.description2, sizeof comment.description2, "%-40.40s", text.c_str());
  std::snprintf(comment.description, sizeof comment.description, "%-20.20s", text.c_str());
  *line = comment;
  FXSelect(opdet_file, -1);
  if (!writex(opdet_file, opdet_handle, &comment, &comment_ext, 0, 0, sizeof comment_ext)) return 0;
  char base[kOriginalLinesOrderNumber + 1];
  std::snprintf(base, sizeof base, "%.10s", key);
  order_base_number(base);
  return orig_link_write(orig_link::new_line, oporigx_handle, key, base, nullptr, opsect_handle, "", 0);
}

// Needs the part's order line and cross reference to be erased beforehand: a leftover reference
// would keep the part's order open and make the sum end the run on the missing line. True means
// parts remain and were summed, false that the comment line was put in.
bool orig_line_after_part_gone(int ophead_handle, int oporigx_handle, int opdet_handle, int opsect_handle,
                               const char* part_line_key, const char* original_line_key, opdet_rec* line,
                               char* line_key, char* next_key, char* marker, opdet_xstruct* line_ext) {
  // The part's line key serves as order number because only its first ten characters are used. The
  // result can be ignored, as a failed close marks the open transaction itself.
  orig_order_close(ophead_handle, oporigx_handle, part_line_key);
  if (orig_line_sum(original_line_key, oporigx_handle, opdet_handle, line, line_key, next_key, marker, line_ext))
    return true;
  if (!orig_deleted_comment_line(original_line_key, oporigx_handle, opdet_handle, opsect_handle, line))
    row_changed(*Geterrcode() < 0 ? *Geterrcode() : dbstatus::error, "comment line of a deleted original line");
  return false;
}

namespace {
// Provided to the order-input library: the original line after one of its parts
// went; the sum of an original line's parts.
[[maybe_unused]] const bool orig_line_after_part_gone_provided_to_oi =
    oi_upper_calls().orig_line_after_part_gone.provide(orig_line_after_part_gone) &&
    oi_upper_calls().orig_line_sum.provide(orig_line_sum);
}  // namespace
