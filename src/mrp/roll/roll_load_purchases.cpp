// The purchase-order and requisition loaders of the stock roll: supplies of
// open purchase-order lines and of requisitions that MRP is to count.
#include <cstdio>
#include <cstring>

#include "platform/globals/status.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/screen/popups.h"
#include "src/mrp/roll/roll_entry.h"
#include "src/mrp/roll/roll_tables.h"
#include "src/purchasing/po_header_table.h"
#include "src/purchasing/po_line_table.h"
#include "src/purchasing/requisition_tables.h"
#include "src/stock/rows/stock_table.h"

namespace {

// Turns open purchase-order lines and requisition lines of one product into supply entries. Both
// loaders walk the line table by product, drop lines of other warehouses unless the roll covers
// several, and look up the header by its number. The header's status, and for requisitions also a
// flag, decides whether the line counts. The yield comes from the stock row that the caller passes
// in and is applied to the quantity before the entry is written.
constexpr std::size_t purchase_ship_date_offset = 593;
constexpr std::size_t purchase_yield_offset = 1418;  // of the stock row
// The flag is in the header row, the quantity and the day below are in the line row.
constexpr std::size_t requisition_mrp_flag_offset = 591;
constexpr std::size_t requisition_quantity_offset = 173;
constexpr std::size_t requisition_day_offset = 253;

double purchase_yield(const stock_rec& stock) { return roll_double(&stock, purchase_yield_offset); }

}  // namespace

void mr_roll_load_purchases(int work_handle, mr_roll_load_state& state, const char* warehouse, const char* product,
                            const stock_rec& stock, const mr_roll_options&) {
  const mr_settings& s = state.settings;
  mr_roll_loading(state, "loading_po");
  TableHandle headers, lines;
  if (!roll_open_table(pohead_file, headers) || !roll_open_table(podet_file, lines)) {
    // The tables are opened in turn, so a negative header handle means that the first open failed
    // and the line table was not tried.
    roll_cannot_open("cannot_open_po", s.po_directory, headers.handle() < 0 ? pohead_file : podet_file);
    return;
  }
  char product_key[21];
  std::snprintf(product_key, sizeof product_key, "%-20.20s", product);
  pohead_rec header;
  bool header_held = false;
  podet_rec line;
  roll_each_row(lines.handle(), 2, product_key, offsetof(podet_rec, product), line, [&] {
    if (!s.multi_warehouse && std::strncmp(line.warehouse, warehouse, 2) != 0) return;
    double outstanding = line.qty_ordered - line.quantity_229;
    // A yield of zero or less counts as not set and leaves the quantity whole. With 100
    // outstanding and a yield of 90 the supply is 90.
    if (s.yield_allowance && outstanding > 0 && purchase_yield(stock) > 0)
      outstanding = outstanding * purchase_yield(stock) / 100;
    if (outstanding <= 0) return;
    bool ship_date = false;
    int day = 0;
    if (s.po_ship_dates) {
      day = roll_date_day(&line, purchase_ship_date_offset);
      ship_date = day > 0;
    }
    // The due date serves when ship dates are switched off or the line has none. ship_date keeps
    // the choice for the source letter, 'Z' for a ship date and 'B' for a due date.
    if (!ship_date) day = roll_date_day(&line, offsetof(podet_rec, due_date));
    // This test comes before the header is read, so a line without a usable date is told even if
    // the order's status would have left it out.
    if (day <= 0) {
      fpopmsg("bad_po_date", field_text(line.order_no, 10).c_str(), 0);
      return;
    }
    // Lines of one order that follow each other share a single read. A failed read clears
    // header_held, so the next line reads again instead of matching whatever the buffer holds.
    if (!header_held || std::memcmp(header.order_no, line.order_no, 10) != 0) {
      char key[121] = {};
      std::memcpy(key, line.order_no, 10);
      const int status = dbi_read(headers.handle(), 1, key, 1, 0, &header, sizeof header);
      header_held = status >= 0;
      if (!header_held) {
        // Only a header not on file is missing; one that cannot be read is told.
        if (status == dbstatus::missing) fpopmsg("no_po_header", field_text(line.order_no, 10).c_str(), 0);
        else roll_walk_failed(status);
        return;
      }
    }
    if (header.status[0] == 'C' || header.status[0] == '9') return;
    mr_roll_entry entry = mr_roll_new_entry(state, line.warehouse, product, day, roll_class_supply, ship_date ? 'Z' : 'B');
    std::snprintf(entry.reference, sizeof entry.reference, "%-11.10s", line.order_no);
    std::snprintf(entry.line, sizeof entry.line, "%-5.4s", line.line_no);
    entry.quantity = entry.gross_quantity = outstanding;
    mr_roll_write_entry(work_handle, state, entry);
  });
}

// Takes the product from the stock row, and passes over lines without a positive quantity or day
// in silence, where mr_roll_load_purchases tells a bad date.
void mr_roll_load_requisitions(int work_handle, mr_roll_load_state& state, const char* warehouse,
                               const stock_rec& stock) {
  const mr_settings& s = state.settings;
  mr_roll_loading(state, "loading_pq");
  TableHandle headers, lines;
  if (!roll_open_table(poreq_file, headers)) {
    roll_cannot_open("cannot_open_pq", s.po_directory, poreq_file);
    return;
  }
  if (!roll_open_table(poreqd_file, lines)) {
    roll_cannot_open("cannot_open_pq", s.po_directory, poreqd_file);
    return;
  }
  char product_key[21];
  std::snprintf(product_key, sizeof product_key, "%-20.20s", stock.product);
  poreq_rec header;
  bool header_held = false;
  poreqd_rec line;
  roll_each_row(lines.handle(), 2, product_key, offsetof(poreqd_rec, product), line, [&] {
    if (line.line_kind[0] != 'P') return;
    if (!s.multi_warehouse && std::strncmp(line.warehouse, warehouse, 2) != 0) return;
    const double quantity = roll_double(&line, requisition_quantity_offset);
    const int day = roll_int(&line, requisition_day_offset);
    if (quantity <= 0 || day <= 0) return;
    if (!header_held || std::memcmp(header.requisition_number, line.requisition_number, 10) != 0) {
      char key[121] = {};
      std::memcpy(key, line.requisition_number, 10);
      const int status = dbi_read(headers.handle(), 1, key, 1, 0, &header, sizeof header);
      header_held = status >= 0;
      if (!header_held) {
        // Only a header not on file is missing; one that cannot be read is told.
        if (status == dbstatus::missing) fpopmsg("no_pq_header", field_text(line.requisition_number, 10).c_str(), 0);
        else roll_walk_failed(status);
        return;
      }
    }
    // One of the listed letters: an empty status byte is none of them,
    // though strchr would find the list's terminator.
    const char status = header.status[0];
    if (status == ' ' || status == '\0' || std::strchr(s.requisition_status, status) == nullptr) return;
    if (reinterpret_cast<const char*>(&header)[requisition_mrp_flag_offset] != 'Y') return;
    double counted = quantity;
    // The result is rounded to the decimals of the settings, while purchase-order lines keep the
    // full fraction. A quantity of 40 at a yield of 90 counts as 36.
    if (s.yield_allowance && purchase_yield(stock) > 0)
      counted = vemoround(quantity * purchase_yield(stock) / 100, s.quantity_decimals, 0);
    mr_roll_entry entry = mr_roll_new_entry(state, line.warehouse, line.product, day, roll_class_supply, 'V');
    std::snprintf(entry.reference, sizeof entry.reference, "%-11.10s", line.requisition_number);
    std::snprintf(entry.line, sizeof entry.line, "%-5.4s", line.line_number);
    entry.quantity = entry.gross_quantity = counted;
    mr_roll_write_entry(work_handle, state, entry);
  });
}
