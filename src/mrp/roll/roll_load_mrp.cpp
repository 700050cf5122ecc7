// The MRP loader of the stock roll: the proposals of the last MRP run as
// entries (new orders, and messages to reduce, increase, cancel or move).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/core/values/unaligned.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/mrp/bmassh_table.h"
#include "src/mrp/bmwod_table.h"
#include "src/mrp/roll/roll_entry.h"
#include "src/mrp/roll/roll_mrp.h"
#include "src/mrp/roll/roll_tables.h"
#include "src/release/works_order_header.h"
#include "src/stock/rows/stock_table.h"

namespace {

// Reads the MRP proposals of one product and turns them into entries of the roll. mr_roll_load_mrp
// walks the rows, filters them by warehouse, lets mr_roll_mrp_adjust scale the quantities for
// yield or rejects, and then picks the entry builders by the action letter. The builders put
// source, flag, signed quantity and reference on an entry that the loader has already dated and
// classed; for an unknown type they return false and that entry is not written. The adjustment
// changes the record in place, so it has to come before the builders.
constexpr std::size_t mrp_stock_yield_offset = 1418;
constexpr std::size_t mrp_assembly_reject_offset = 336;

bool mrp_requisition(const mr_planned_record& p) { return p.type == 'P' && p.requisition_flag[0] == 'Q'; }

// The type alone cannot tell a requisition from a purchase, as both are 'P'; the flag turns the
// former into 'Q'.
char mrp_source(const mr_planned_record& p) { return mrp_requisition(p) ? 'Q' : p.type; }

// The message of the proposal's kind ("MRP_reduce_make" ...) with the order
// that the proposal names.
void mrp_reference(mr_roll_entry& entry, const mr_planned_record& p, const char* action) {
  const char* kind = p.type == 'W' ? "make" : p.type == 'R' ? "comp" : mrp_requisition(p) ? "req" : "buy";
  const std::string key = std::string("MRP_") + action + "_" + kind;
  const std::string order = field_text(p.message_order, 10);
  std::snprintf(entry.reference, sizeof entry.reference, "%-11.10s", fmsg(key.c_str(), order.c_str(), 0));
}

bool mrp_known_type(const mr_planned_record& p) {
  if (p.type == 'P' || p.type == 'W' || p.type == 'R') return true;
  fpopmsg("bad_mrp_type", std::string(reinterpret_cast<const char*>(&p), 35).c_str(), 0);
  return false;
}

// Built with an explicit length, so blanks and zero bytes among the 14 characters are kept and the
// line functions can copy all 14.
std::string mrp_line_key(const mr_planned_record& p) { return std::string(p.message_order, 14); }

// A row read by key 1: true when read; a row not on file is false, one that
// cannot be read is told as well.
bool mrp_row_read(int handle, char* key, void* row, int size) {
  const int status = dbi_read(handle, 1, key, 1, 0, row, size);
  if (status >= 0) return true;
  if (status != dbstatus::missing) roll_walk_failed(status);
  return false;
}

}  // namespace

// Converts a change in the required quantity into one of the line's whole quantity. With 10
// required, 4 issued and 8 allocated the whole is 12, so a change of 5 becomes 5 / 10 * 12 = 6. A
// requirement of zero is refused, being the divisor. On a return of 0 *quantity is as it was;
// mr_roll_mrp_reduce ignores the result and relies on the value it set before.
int mr_roll_wo_line_reduce(const char* line_key, double* quantity, double change_quantity) {
  TableHandle lines;
  if (!roll_open_table(bmwod_file, lines)) {
    roll_cannot_open("cannot_open_wo", mr_get_settings(0)->bm_directory, bmwod_file);
    return 0;
  }
  char key[121] = {};
  std::memcpy(key, line_key, 14);
  bmwod_rec line;
  if (!mrp_row_read(lines.handle(), key, &line, sizeof line) || line.quantity_required == 0) return 0;
  const double whole = std::max(line.quantity_issued + line.quantity_allocated, line.quantity_required);
  *quantity = vemoround(change_quantity / line.quantity_required * whole,
                        std::atoi(std::string(line.decimals, 1).c_str()), 0);
  return 1;
}

// Gives the whole quantity of the line unscaled. On failure *quantity is untouched, so
// mr_roll_mrp_cancel falls back on the proposal's order quantity.
int mr_roll_wo_line_cancel(const char* line_key, double* quantity) {
  TableHandle lines;
  if (!roll_open_table(bmwod_file, lines)) {
    roll_cannot_open("cannot_open_wo", mr_get_settings(0)->bm_directory, bmwod_file);
    return 0;
  }
  char key[121] = {};
  std::memcpy(key, line_key, 14);
  bmwod_rec line;
  if (!mrp_row_read(lines.handle(), key, &line, sizeof line)) return 0;
  *quantity = std::max(line.quantity_issued + line.quantity_allocated, line.quantity_required);
  return 1;
}

// A component proposal shows its tag reference, the others a message with the order number.
// Requisitions share the "MRP_buy" message with purchases here, and only the source letter sets
// them apart.
bool mr_roll_mrp_new(mr_roll_entry& entry, const mr_planned_record& p) {
  if (!mrp_known_type(p)) return false;
  entry.source = mrp_source(p);
  entry.flag = 'N';
  entry.quantity = p.order_quantity;
  if (p.type == 'R') std::snprintf(entry.reference, sizeof entry.reference, "%-11.10s", p.tag_reference);
  else
    std::snprintf(entry.reference, sizeof entry.reference, "%-11.10s",
                  fmsg(p.type == 'W' ? "MRP_make" : "MRP_buy", field_text(p.message_order, 10).c_str(), 0));
  return true;
}

// Only component proposals are converted through their works-order line. For the other types, or
// when that line cannot be used, the proposal's own change quantity is negated.
bool mr_roll_mrp_reduce(mr_roll_entry& entry, const mr_planned_record& p) {
  if (!mrp_known_type(p)) return false;
  double change = p.change_quantity;
  if (p.type == 'R') mr_roll_wo_line_reduce(mrp_line_key(p).c_str(), &change, p.change_quantity);
  entry.source = mrp_source(p);
  entry.flag = 'D';
  entry.quantity = -change;
  mrp_reference(entry, p, "reduce");
  return true;
}

// The change stays positive and goes in unconverted, for components too.
bool mr_roll_mrp_increase(mr_roll_entry& entry, const mr_planned_record& p) {
  if (!mrp_known_type(p)) return false;
  entry.source = mrp_source(p);
  entry.flag = 'U';
  entry.quantity = p.change_quantity;
  mrp_reference(entry, p, "increase");
  return true;
}

bool mr_roll_mrp_cancel(mr_roll_entry& entry, const mr_planned_record& p) {
  if (!mrp_known_type(p)) return false;
  double quantity = p.order_quantity;
  if (p.type == 'R') mr_roll_wo_line_cancel(mrp_line_key(p).c_str(), &quantity);
  entry.source = mrp_source(p);
  entry.flag = 'C';
  entry.quantity = -quantity;
  mrp_reference(entry, p, "cancel");
  return true;
}

// Takes the quantity off the old day. mr_roll_mrp_moved_to puts the same amount on the new day, so
// the pair adds up to zero.
bool mr_roll_mrp_moved_from(mr_roll_entry& entry, const mr_planned_record& p, double quantity) {
  if (!mrp_known_type(p)) return false;
  entry.source = mrp_source(p);
  entry.flag = 'X';
  entry.quantity = -quantity;
  mrp_reference(entry, p, "move");
  return true;
}

// Replaces the entry with a new one, as day and class differ from those it was created with. On
// input it must still be the old day's entry: the first two bytes of its key supply the warehouse,
// and its text is carried over.
bool mr_roll_mrp_moved_to(mr_roll_entry& entry, const mr_planned_record& p, const char* product,
                          mr_roll_load_state& state, double quantity, bool order_moved) {
  if (!mrp_known_type(p)) return false;
  // A move of the whole order takes the letter that the order loaders give such a supply: 'F' for
  // works orders, 'V' for requisitions and 'B' for purchase orders. A move that goes with a
  // quantity change keeps the proposal's own letter.
  const char source = !order_moved ? mrp_source(p) : p.type == 'W' ? 'F' : mrp_requisition(p) ? 'V' : 'B';
  char warehouse[3];
  std::memcpy(warehouse, entry.key, 2);
  warehouse[2] = '\0';
  mr_roll_entry moved = mr_roll_new_entry(state, warehouse, product, p.day + p.move_days, roll_class_supply, source);
  std::memcpy(moved.text, entry.text, sizeof moved.text);
  moved.flag = 'Y';
  moved.quantity = moved.gross_quantity = quantity;
  std::snprintf(moved.reference, sizeof moved.reference, "%-11.10s", p.message_order);
  std::snprintf(moved.line, sizeof moved.line, "%-5.4s", p.message_line);
  entry = moved;
  return true;
}

// Scales four quantities of the record in place. Purchases and requisitions use the yield of the
// stock row: at 80, an order of 50 becomes 40. Works orders lose the reject percentage: at 5, an
// order of 200 becomes 190. Component proposals are left alone, and so are works orders unless
// both tables are open.
void mr_roll_mrp_adjust(mr_planned_record& p, const stock_rec& stock, int works_orders, int assemblies) {
  const mr_settings& s = *mr_get_settings(0);
  const auto scale = [&](double factor) {
    for (unaligned_ptr<double> q : {&p.order_quantity, &p.change_quantity, &p.stock_quantity, &p.further_quantity})
      *q = vemoround(*q * factor, s.quantity_decimals, 0);
  };
  if (p.type == 'P') {
    const double yield = roll_double(&stock, mrp_stock_yield_offset);
    if (s.yield_allowance && yield != 100) scale(yield / 100);
    return;
  }
  if (p.type != 'W' || works_orders < 0 || assemblies < 0) return;
  double percentage = 0;
  char key[121] = {};
  // For a new order the percentage comes from the assembly row, keyed by the 22 bytes from the
  // warehouse on; for other actions it comes from the header of the order that the proposal names.
  if (p.action == 'N') {
    std::memcpy(key, p.warehouse, 22);
    bmassh_rec assembly;
    if (!mrp_row_read(assemblies, key, &assembly, sizeof assembly)) return;
    percentage = roll_double(&assembly, mrp_assembly_reject_offset);
  } else {
    std::memcpy(key, p.message_order, 10);
    bmwoh_rec order;
    if (!mrp_row_read(works_orders, key, &order, sizeof order)) return;
    percentage = order.reject_percentage;
  }
  if (percentage != 0) scale((100 - percentage) / 100);
}

void mr_roll_load_mrp(int work_handle, mr_roll_load_state& state, const char* warehouse, const char* product,
                      int mrp_option, const stock_rec& stock) {
  const mr_settings& s = state.settings;
  mr_roll_loading(state, "loading_mr");
  TableHandle proposals, works_orders, assemblies;
  if (!roll_open_table(mrmrpr_file, proposals)) {
    if (mrp_option) roll_cannot_open("cannot_open_mr", s.mr_directory, mrmrpr_file);
    return;
  }
  // The results are not checked: a table that stays closed has a negative handle, and
  // mr_roll_mrp_adjust then leaves works orders unscaled.
  if (s.bm_installed && s.rejects) {
    roll_open_table(bmwoh_file, works_orders);
    roll_open_table(bmassh_file, assemblies);
  }
  char product_key[21];
  std::snprintf(product_key, sizeof product_key, "%-20.20s", product);
  mr_planned_record p;
  roll_each_row(proposals.handle(), 2, product_key, offsetof(mr_planned_record, product), p, [&] {
    if (!s.multi_warehouse && std::strncmp(p.alternative_warehouse, warehouse, 2) != 0) return;
    char key_warehouse[3];
    std::snprintf(key_warehouse, sizeof key_warehouse, "%.2s", p.warehouse);
    if (s.yield_allowance || s.rejects) mr_roll_mrp_adjust(p, stock, works_orders.handle(), assemblies.handle());
    const auto entry_at = [&](int day, char entry_class) {
      mr_roll_entry entry = mr_roll_new_entry(state, key_warehouse, product, day, entry_class, p.type);
      std::memcpy(entry.text, &p, 35);
      return entry;
    };
    const auto write = [&](mr_roll_entry& entry) {
      entry.gross_quantity = entry.quantity;
      mr_roll_write_entry(work_handle, state, entry);
    };
    // The old day's entry is written before it is copied; the copy then hands its warehouse and
    // text to mr_roll_mrp_moved_to.
    const auto move = [&](double quantity, bool order_moved) {
      mr_roll_entry from = entry_at(p.day, roll_class_message);
      if (!mr_roll_mrp_moved_from(from, p, quantity)) return;
      write(from);
      mr_roll_entry to = from;
      if (mr_roll_mrp_moved_to(to, p, product, state, quantity, order_moved)) write(to);
    };
    switch (p.action) {
      case 'N': {
        mr_roll_entry entry = entry_at(p.day, p.type == 'R' ? roll_class_demand : roll_class_supply);
        if (mr_roll_mrp_new(entry, p)) write(entry);
        break;
      }
      case 'D':
      case 'U': {
        const auto make = p.action == 'D' ? mr_roll_mrp_reduce : mr_roll_mrp_increase;
        if (p.move_days == 0) {
          mr_roll_entry entry = entry_at(p.day, roll_class_message);
          if (make(entry, p)) write(entry);
          break;
        }
        // When date and quantity both change, the rest of the order moves first and the change is
        // then posted on the new day. A purchase of 100 with a change of 30, moved 5 days from day
        // 200, gives -70 on 200, +70 on 205 and a further 30 on 205, negative for a reduction.
        const double rest = p.order_quantity - p.change_quantity;
        if (!(s.hide_reschedule && rest == 0)) move(rest, false);
        mr_roll_entry entry = entry_at(p.day + p.move_days, roll_class_supply);
        if (make(entry, p)) write(entry);
        break;
      }
      case 'C': {
        mr_roll_entry entry = entry_at(p.day, roll_class_message);
        if (mr_roll_mrp_cancel(entry, p)) write(entry);
        break;
      }
      case 'B':
      case 'F':
        if (!(s.hide_reschedule && p.order_quantity == 0)) move(p.order_quantity, true);
        break;
      default: {
        const char action[2] = {p.action, '\0'};
        fpopmsg("bad_mrp_action", action, 0);
        break;
      }
    }
  });
}
