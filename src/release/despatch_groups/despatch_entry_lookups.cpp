// The F2 look-ups of the despatch-group entry screen.
#include "src/release/despatch_groups/despatch_entry_lookups.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/browse.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/orderlines/sections/order_sections.h"

namespace {

// Shows one of three browses over orders, sections or lines, and copies the keys the user tagged
// into the rows of the entry screen. despatch_entry_lookup picks the browse by mode; each browse
// function sets its filter and columns, runs, and returns the length of its table's key, by which
// the tagged keys are then cut. The filters share one rule on the order header: the order browse
// tests the row it holds, while the section and line browses read the header through open_order.
constexpr int kDespatchEntryLookupsReadInstance = 1;

// An order that may join a group: status 1 to 6 and not held.
bool open_order(const char* order_no) {
  char key[121];
  // The order number is cut and padded to ten characters, so 12345 becomes 12345 and five blanks.
  // The cut also lets a caller pass a longer key that starts with the order number, as
  // section_shown does.
  std::snprintf(key, sizeof key, "%-10.10s", order_no);
  ophead_rec header{};
  // A header that cannot be read counts as not open, whether it is missing or the read failed, so
  // its sections and lines are left out.
  if (!FileRead(ophead_file, kDespatchEntryLookupsReadInstance, "D", 1, key, lockflag::none, &header, 0)) return false;
  return header.status[0] >= '1' && header.status[0] <= '6' && header.hold_indicator[0] != 'H';
}

// The row is the header itself here, so the rule of open_order is applied without another read.
// The two tests must stay alike, or the order browse would offer other orders than the section and
// line browses.
int order_shown(char* row) {
  const auto* header = reinterpret_cast<const ophead_rec*>(row);
  return header->status[0] >= '1' && header->status[0] <= '6' && header->hold_indicator[0] != 'H';
}

// The section key starts with the ten-character order number. Each section tested costs one read
// of its order header.
int section_shown(char* row) {
  return open_order(reinterpret_cast<const opsect_rec*>(row)->key);
}

int line_shown(char* row) {
  const auto* line = reinterpret_cast<const opdet_rec*>(row);
  const char type = line->line_type[0];
  const bool kind = type == opdet_line_type::service || type == opdet_line_type::stock ||
                    type == opdet_line_type::bundle || type == opdet_line_type::bundle_alt;
  // A line with a bundle link is a component and is not offered by itself;
  // bundle_components_collect takes components in behind their bundle line. Both a blank and a
  // zero byte mean no link.
  const bool component = line->bundle_link[0] != ' ' && line->bundle_link[0] != '\0';
  // The header read stands last, so lines ruled out by type or link cost no read.
  return kind && !component && open_order(line->order_no);
}

void despatch_entry_lookups_status_text(char* text, char* row) {
  const char status = reinterpret_cast<const ophead_rec*>(row)->status[0];
  const char* key = status == 'T' ? "transfer_order"
                    : status == ophead_status::back_order ? "back_order"
                    : status == ophead_status::awaiting_despatch ? "awaiting_despatch"
                    : status == ophead_status::despatch_note_sent ? "despatch_note_sent"
                                                                  : nullptr;
  // A status with no text of its own is shown as its character. The temporary string lives until
  // snprintf returns, so its pointer is good for the copy.
  std::snprintf(text, BROWSE_TEXT_SIZE, "%s", key ? fmsg(key, 0) : std::string(1, status).c_str());
}

void text_column(int column, const char* heading, int width, char* value) {
  BrFormat(column, fmsg(heading, 0), 'S', width, 0, value, 0);
}

int order_lookup(int room) {
  // The columns point into this buffer and browse gets it as its record buffer. Being static, it
  // keeps those addresses valid after the function returns.
  static ophead_rec row{};
  BrSelect(0, room, 0, 0);
  BrSelrec(order_shown, 0);
  text_column(1, "sales_order", 10, row.order_no);
  // The column has no field to show, so the formatter set on the next line supplies its text from
  // the whole row.
  text_column(2, "status", 18, nullptr);
  brfmtfld(2, despatch_entry_lookups_status_text);
  text_column(3, "pick_list", 7, row.picking_status);
  text_column(4, "customer", 8, row.customer);
  text_column(5, "customer_order", 20, row.customer_order);
  text_column(6, "alpha_code", 10, row.cust_alpha);
  text_column(7, "received", 8, row.date_received);
  text_column(8, "created", 8, row.date_entered);
  text_column(9, "required", 8, row.date_required);
  char key[121] = "";
  browse(9, FileHandle(ophead_file, kDespatchEntryLookupsReadInstance), key, 10, 1, reinterpret_cast<char*>(&row), sizeof row);
  // The key length given to browse and the one returned must agree, because the caller cuts the
  // tagged keys with the returned one.
  return 10;
}

int section_lookup(int room) {
  static opsect_rec row{};
  BrSelect(0, room, 0, 0);
  BrSelrec(section_shown, 0);
  text_column(1, "os_oskey", 20, row.key);
  text_column(2, "os_description", 30, row.description[0]);
  text_column(3, "os_status", 1, row.status);
  text_column(4, "os_promised", 8, row.promise_date);
  text_column(5, "os_duedate", 8, row.due_date);
  text_column(6, "os_shipdate", 8, row.shipped_date);
  char key[121] = "";
  browse(6, FileHandle(opsect_file, kDespatchEntryLookupsReadInstance), key, 20, 1, reinterpret_cast<char*>(&row), sizeof row);
  // Ten characters of order number and ten of section code.
  return 20;
}

int line_lookup(int room) {
  static opdet_rec row{};
  BrSelect(0, room, 0, 0);
  BrSelrec(line_shown, 0);
  // The width of 14 runs on purpose past the ten-character order number into the four characters
  // of line number stored behind it.
  text_column(1, "dt_order_line", 14, row.order_no);
  text_column(2, "dt_ware", 2, row.warehouse);
  text_column(3, "dt_prod", 20, row.product);
  BrFormat(4, fmsg("quantity", 0), 'N', 10, 2, &row.unit_qty_ordered, 0);
  BrFormat(5, fmsg("alloc", 0), 'N', 10, 2, &row.unit_qty_allocated, 0);
  text_column(6, "status", 1, row.order_line_status);
  char key[121] = "";
  browse(6, FileHandle(opdet_file, kDespatchEntryLookupsReadInstance), key, opdet_key_length, 1, reinterpret_cast<char*>(&row),
         sizeof row);
  return static_cast<int>(opdet_key_length);
}

}  // namespace

void despatch_entry_lookup(int mode, despatch_entry_field* rows, int room) {
  if (room <= 0) return;
  // A mode that is neither sections nor lines gets the order browse.
  const int key_length = mode == despatch_entry_mode::sections ? section_lookup(room)
                         : mode == despatch_entry_mode::lines  ? line_lookup(room)
                                                               : order_lookup(room);
  // On another last key the rows stay as they were, whatever was tagged.
  if (*Getfnkey() != fkey::accept) return;
  for (int i = 0; i < room; ++i) {
    const char* key = brselkey(i);
    // The first missing key ends the copy; rows after it keep what they held.
    if (!key) break;
    const std::string full(key, strnlen(key, static_cast<std::size_t>(key_length)));
    despatch_entry_field& row = rows[i];
    // The row is cleared first, so an order key leaves part empty and nothing typed earlier stays
    // beside the new order number.
    row = despatch_entry_field{};
    std::snprintf(row.order_no, sizeof row.order_no, "%s", trimmed_left(field_text(full.c_str(), 10)).c_str());
    // The size test keeps the offset of 10 inside the string. A 14-character line key gives its
    // first ten characters to order_no and its last four to part.
    if (mode != despatch_entry_mode::orders && full.size() > 10)
      std::snprintf(row.part, sizeof row.part, "%s", trimmed_left(field_text(full.c_str() + 10, 10)).c_str());
  }
}
