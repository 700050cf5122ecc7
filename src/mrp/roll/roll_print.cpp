// The print of the online stock roll (F10): the product's stock figures,
// the opening stock, every entry the screen would show with the same
// running balance, the fence lines, and a footer.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/core/output/print.h"
#include "platform/core/output/spool.h"
#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/dates.h"
#include "platform/core/values/strings.h"
#include "platform/screen/popups.h"
#include "src/common/supplier_lead_time.h"
#include "src/mrp/roll/roll_stock_fields.h"
#include "src/mrp/roll/stock_roll_online.h"
#include "src/stock/updates/allocation_totals.h"

namespace {

// Prints the whole roll in one pass: header, opening stock, then the entries with any fence line
// due before them, and a footer. Which entries appear, when a fence is due and how a line and its
// balance are worked out come from the functions the screen uses. mr_roll_print drives it all
// between mr_roll_print_open and mr_roll_print_close, and the second may follow only if the first
// succeeded. It keeps its own balance but moves the caller's work handle, so the caller must place
// that again afterwards.
constexpr const char* roll_print_form = "print";

std::string roll_print_quantity(double value) {
  char text[40];
  std::snprintf(text, sizeof text, mr_get_settings(0)->quantity_format, value);
  return text;
}

// Whole days, set left in ten places: 14 gives "14" and eight spaces.
std::string roll_print_days(double value) {
  char text[24];
  std::snprintf(text, sizeof text, "%-10.0f", value);
  return text;
}

// On hand, less the part of the uninspected stock expected to fail inspection.
double roll_print_opening(const stock_rec& stock) {
  using namespace roll_stock;
  const double on_hand = number(stock, roll_stock::on_hand), uninspected = number(stock, roll_stock::uninspected),
               percentage = number(stock, inspection_percentage);
  // With 200 on hand, 50 uninspected and 80 percent passing, 20 / 100 * 50 = 10 is taken off and
  // 190 is printed. The test and sum match those of pages_open, so the print starts from the
  // screen's balance.
  if (mr_get_settings(0)->inspection && uninspected > 0 && percentage > 0 && percentage < 100)
    return on_hand - (100 - percentage) / 100 * uninspected;
  return on_hand;
}

}  // namespace

void mr_roll_print_header(const stock_rec& stock, const std::string& opening) {
  using namespace roll_stock;
  const mr_settings* s = mr_get_settings(0);
  std::string supplier, lead, supplier_text, lead_text;
  if (s->lead_time_by_supplier) {
    const char* row = reinterpret_cast<const char*>(&stock);
    // 'P' takes the first supplier of the stock row and 'L' the second. Any other letter leaves
    // the supplier empty, and its lead time and both captions with it.
    if (s->supplier_selection[0] == 'P') supplier = field_text(row + first_supplier, 8);
    else if (s->supplier_selection[0] == 'L') supplier = field_text(row + second_supplier, 8);
  }
  if (!blank(supplier)) {
    char days[16];
    std::snprintf(days, sizeof days, "%-6d", supplier_lead_time(supplier.c_str(), &stock, s->po_directory));
    lead = days;
    supplier_text = fmsg("mrp_chosen_supp_msg", 0);
    lead_text = fmsg("supp_lead_msg", 0);
  } else {
    supplier.clear();
  }
  // The texts are held in named strings because print_block is given bare pointers to them, which
  // must stay good until it returns. The safe figures are sums: a lead time of 14 and a safe time
  // of 3 print as 17.
  const std::string warehouse = field_text(stock.warehouse, 2), product = field_text(stock.product, 20),
                    description = field_text(stock.description, 20), bin = field_text(stock.stock_bin, 10),
                    units = field_text(stock.unit, 6), lead_time = roll_print_days(number(stock, roll_stock::lead_time)),
                    reorder = roll_print_days(number(stock, reorder_time)),
                    safe = roll_print_days(number(stock, safe_time)),
                    safe_lead = roll_print_days(number(stock, roll_stock::lead_time) + number(stock, safe_time)),
                    safe_reorder = roll_print_days(number(stock, reorder_time) + number(stock, safe_time)),
                    allocated = roll_print_quantity(StockAllocatedTotal(&stock)),
                    due = roll_print_quantity(number(stock, due_in)),
                    on_hand_text = roll_print_quantity(number(stock, on_hand));
  print_block("header", {{"warehouse", 0, warehouse.c_str()},
                         {"product", 0, product.c_str()},
                         {"lead_time", 0, lead_time.c_str()},
                         {"reorder_time", 0, reorder.c_str()},
                         {"safe_time", 0, safe.c_str()},
                         {"allocated", 0, allocated.c_str()},
                         {"due_in", 0, due.c_str()},
                         {"on_hand", 0, on_hand_text.c_str()},
                         {"description", 0, description.c_str()},
                         {"bin_location", 0, bin.c_str()},
                         {"units", 0, units.c_str()},
                         {"safe_lead_time", 0, safe_lead.c_str()},
                         {"safe_reod_time", 0, safe_reorder.c_str()},
                         {"opening_stock", 0, opening.c_str()},
                         {"supp_lead", 0, lead.c_str()},
                         {"mrp_chosen_supp", 0, supplier.c_str()},
                         {"mrp_chosen_supp_msg", 0, supplier_text.c_str()},
                         {"supp_lead_msg", 0, lead_text.c_str()}});
}

void mr_roll_print_fence(char fence_digit, int fence_day) {
  char date[9] = {};
  datconv(date, fence_day);
  print_block("time_fence", {{"date", 0, date}, {"time_fence", 0, mr_roll_fence_text(fence_digit)}});
}

// Moves *balance by the entry, through mr_roll_line_fields, so it must be called once for each
// entry and in roll order.
void mr_roll_print_line(const mr_roll_entry& entry, const stock_rec& stock, double* balance) {
  const mr_roll_fields fields = mr_roll_line_fields(entry, stock, balance);
  std::vector<PrintValue> values;
  // The values point into the strings of fields, so the loop takes references: pointers into
  // copies would be dead by the time the block prints.
  for (const auto& [field, text] : fields) values.push_back({field.c_str(), 0, text.c_str()});
  print_block("detail", values);
}

// On failure the popup is taken down before the message and false is returned, with no form in
// use, so the caller can simply leave.
bool mr_roll_print_open(OpenSpool& spool) {
  popup(fmsg("printing_in_progress", 0), nullptr);
  if (!spool.open(4, getprog())) {
    popdown();
    fpopmsg("no_spool", 0);
    return false;
  }
  useprint(roll_print_form, spool.stream);
  return true;
}

// The footer and the end of the form must come before the spool closes, as they still belong to
// the print. A failed close is told once the popup is gone.
void mr_roll_print_close(OpenSpool& spool) {
  print_block("footer", {});
  endprint(roll_print_form);
  popdown();
  if (!spool.close()) fpopmsg("print_not_finished", 0);
}

// The options come by value, so marking fences here leaves the screen's own record of them alone.
void mr_roll_print(int work_handle, const stock_rec& stock, mr_roll_options options, const char* roll_prefix) {
  OpenSpool spool;
  if (!mr_roll_print_open(spool)) return;
  double balance = roll_print_opening(stock);
  const std::string opening = roll_print_quantity(balance);
  mr_roll_print_header(stock, opening);
  print_block("opening", {{"opening_stock", 0, opening.c_str()}});
  // The copy arrives with the fences the screen has already shown; uncleared, those would be
  // missing on paper.
  for (int& line : options.fence_line) line = 0;
  const std::size_t prefix_length = stock_roll_prefix_length;
  char position[121] = {};
  std::memcpy(position, roll_prefix, prefix_length);
  (void)dbi_read(work_handle, 1, position, 1, 0, nullptr, 0);
  mr_roll_entry entry;
  while (mr_roll_next_entry(work_handle, entry, options) && std::memcmp(entry.key, roll_prefix, prefix_length) == 0) {
    const int day = stock_roll_day(entry);
    for (int f = 0; f < 4; ++f) {
      int fence_day = 0;
      if (!mr_roll_fence_due(f, day, options, stock, &fence_day)) continue;
      // Any number but 0 marks the fence as printed; the screen stores its line number here
      // instead.
      options.fence_line[f] = 1;
      mr_roll_print_fence(static_cast<char>('1' + f), fence_day);
    }
    mr_roll_print_line(entry, stock, &balance);
  }
  mr_roll_print_close(spool);
}
