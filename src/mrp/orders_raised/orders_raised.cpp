// The MRP orders raised report.
#include "src/mrp/orders_raised/orders_raised.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/output/print.h"
#include "platform/core/output/spool.h"
#include "platform/core/run/appstate.h"
#include "platform/core/values/dates.h"
#include "src/release/works_order_header.h"

namespace {

// Prints a report line by line through the platform's print form. Opening makes the spool, selects
// the form and zeroes the line count. For a line, the order kind picks a table of byte offsets, by
// which the fields are copied out of the raw row as text and handed to the form. Closing prints
// the count and ends the form before the spool goes. The count is shared by the whole file, so one
// report must be closed before the next is opened.
int orders_raised_lines = 0;

const char* orders_raised_action(const char* action) {
  // A null or empty action is treated as a blank, which falls to the default and prints nothing.
  switch (action && *action ? *action : ' ') {
    case 'B': return "DELAY";
    case 'C': return "CANCEL";
    case 'D': return "DECREASE";
    case 'F': return "EXPEDITE";
    case 'N': return "NEW";
    case 'U': return "UPLIFT";
    default: return "";
  }
}

std::string orders_raised_text(const void* row, int at, int width) {
  // The width bounds the search for a terminator, because a field filled to its full width may
  // have none; trailing blanks are kept.
  const char* text = static_cast<const char*>(row) + at;
  return std::string(text, strnlen(text, static_cast<std::size_t>(width)));
}

std::string orders_raised_quantity(const void* row, int at, int decimals_at) {
  double quantity;
  // Copied bytewise because the offset, such as 389, need not be aligned for a double.
  std::memcpy(&quantity, static_cast<const char*>(row) + at, sizeof quantity);
  const char digit = static_cast<const char*>(row)[decimals_at];
  const int decimals = digit >= '0' && digit <= '9' ? digit - '0' : 0;
  char text[64];
  // Left-justified in 20 characters: 12.5 with the decimals digit "2" prints as "12.50" and
  // blanks. A decimals byte that is no digit counts as 0.
  std::snprintf(text, sizeof text, "%-20.*f", decimals, quantity);
  return text;
}

// A row's fields as the line prints them.
struct orders_raised_layout {
  const char* type_key;
  int order, warehouse, product, description, quantity, decimals, units;
};
// These offsets must follow the row layouts by hand, as nothing here ties them to the row types;
// the numbers stand in the order the fields are declared above.
constexpr orders_raised_layout kOrdersRaisedPurchase{"purchase_order", 0, 18, 22, 44, 389, 359, 66};
constexpr orders_raised_layout kOrdersRaisedRequisition{"requisition", 0, 17, 20, 41, 237, 159, 62};
constexpr orders_raised_layout kOrdersRaisedWorks{"works_order", 0, 12, 14, 60, 576, 422, 468};

}  // namespace

int mr_order_print_open(FILE** spool, const char* /*program*/) {
  const ScopedApp app("mr", "mr_order_print");
  int number = -1;
  if (spoolopn(4, getprog(), spool, &number, "") < 0) return -1;
  useprint("print_form", *spool);
  printhdx("order_header", "report", fmsg("orders_raised", 0), 0);
  orders_raised_lines = 0;
  return number;
}

int mr_order_print(char kind, const bmwoh_rec* works_order, const void* purchase_line, const char* /*program*/,
                   const char* action, const void* requisition_line) {
  const orders_raised_layout* layout = nullptr;
  const void* row = nullptr;
  if (kind == 'P') layout = &kOrdersRaisedPurchase, row = purchase_line;
  if (kind == 'Q') layout = &kOrdersRaisedRequisition, row = requisition_line;
  if (kind == 'W') layout = &kOrdersRaisedWorks, row = works_order;
  const ScopedApp app("mr", "mr_order_print");
  // A known kind whose own row pointer is null ends the run here too, before anything is read
  // through it.
  if (!layout || !row) aborterr(fmsg("bad_order_type", 0));
  const std::string order = orders_raised_text(row, layout->order, 10);
  const std::string warehouse = orders_raised_text(row, layout->warehouse, 2);
  const std::string product = orders_raised_text(row, layout->product, 20);
  const std::string description = orders_raised_text(row, layout->description, 40);
  const std::string quantity = orders_raised_quantity(row, layout->quantity, layout->decimals);
  const std::string units = orders_raised_text(row, layout->units, 10);
  const std::string type = fmsg(layout->type_key, 0);
  std::string order_date, due_date, action_text;
  if (kind == 'W') {
    order_date = orders_raised_text(row, 230, 8);
    due_date = orders_raised_text(row, 240, 8);
  } else {
    action_text = orders_raised_action(action);
    if (kind == 'P') {
      due_date = orders_raised_text(row, 124, 8);
    } else {
      std::int32_t due_day;
      std::memcpy(&due_day, static_cast<const char*>(row) + 253, sizeof due_day);
      char text[9] = "";
      // Day 0 means no due date and leaves the text empty; the nine characters hold an
      // eight-character date and its terminator.
      if (due_day != 0) datconv(text, due_day);
      due_date = text;
    }
  }
  const int status = printfld("order_line", "order_type", type.c_str(), "order", order.c_str(), "warehouse",
                              warehouse.c_str(), "product", product.c_str(), "description", description.c_str(),
                              "quantity", quantity.c_str(), "units", units.c_str(), "order_date", order_date.c_str(),
                              "due_date", due_date.c_str(), "action", action_text.c_str(), 0);
  // Counted whatever the print status, so the closing total includes a line that failed to print.
  ++orders_raised_lines;
  return status;
}

int mr_order_print_close(FILE** spool, int number, const char* /*program*/) {
  const ScopedApp app("mr", "mr_order_print");
  char count[16];
  std::snprintf(count, sizeof count, "%d", orders_raised_lines);
  printfld("print_end", "orders_raised", count, 0);
  endprint("print_form");
  const int closed = spoolcl(*spool, number);
  *spool = nullptr;
  return closed;
}
