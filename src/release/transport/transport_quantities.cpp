// Transport quantities of order lines and the planning error log.
#include "src/release/transport/transport_quantities.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/output/print.h"
#include "platform/core/values/strings.h"
#include "platform/core/output/sysopen.h"
#include "platform/core/values/times.h"
#include "platform/core/run/user.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/datafile/settings/syskeys.h"
#include "src/stock/rows/stock_key.h"
#include "src/orderlines/upper_calls.h"

namespace {

// Works out what an order line amounts to in weight and volume, and in which of a detail row's two
// slots each figure belongs. The slot settings are read once and kept for the run;
// product_type_slot loads them on first use, so other code asks it instead of reading the shared
// slots. line_transport_quantities reads the stock item, takes a unit figure chosen by further
// settings, multiplies it by the line's quantity and fills the caller's row. init_transport_detail
// prepares the key and names of such a row but not its quantities.
struct TypeSlots {
  bool loaded = false;
  int weight = -1;
  int volume = -1;
};
TypeSlots slots;

void load_type_slots() {
  for (int position = 0; position < 2; ++position) {
    char key[32];
    // Position 0 reads "OPTPLTYP01" and position 1 reads "OPTPLTYP02".
    std::snprintf(key, sizeof key, "OPTPLTYP%02i", position + 1);
    // Only the first setting has to name a known type. An unknown or empty second value leaves
    // that slot unused.
    const std::string value = trimmed_right(SysKeyValue(key, "10"));
    if (value == "WEIGHT")
      slots.weight = position;
    else if (value == "VOLUME")
      slots.volume = position;
    else if (position == 0)
      aborterr(fmsg("unknown_syskey_value", key, 0));
  }
  // Catches the same type named twice: "WEIGHT" in both settings moves weight to 1 and leaves
  // volume at -1, so neither holds slot 0.
  if (slots.weight != 0 && slots.volume != 0) aborterr(fmsg("OPTPLTYP_incorrect", 0));
  slots.loaded = true;
}

double line_quantity(const opdet_rec& line, double unit_figure, int rounded, int allocated) {
  // Only -1 selects the allocated quantity; any other value, 1 included, selects the ordered one.
  const double total = unit_figure * (allocated == -1 ? line.qty_allocated : line.qty_ordered);
  // The total is rounded, not the unit figure: 0.4 a unit for 10 units gives 4, where a unit
  // figure rounded first could be lost.
  return rounded ? vemoround(total, 0, 0) : total;
}

}  // namespace

int product_type_slot(const char* type_name) {
  if (!slots.loaded) load_type_slots();
  // Trailing blanks are dropped first, so a name from a padded field still matches.
  const std::string name = trimmed_right(type_name);
  if (name == "WEIGHT") return slots.weight;
  if (name == "VOLUME") return slots.volume;
  return -1;
}

double unit_weight_quantity(const stock_rec& stock, const opdet_rec& line, int rounded, int allocated) {
  // Only the first character counts. Anything but 'H' or 'L', an empty value included, takes the
  // mean of the two weights: 12 and 10 give 11.
  const char source = SysKeyValue("STWEIGHT", "10")[0];
  const double unit = source == 'H'   ? stock.weight
                      : source == 'L' ? stock.low_weight
                                      : (stock.weight + stock.low_weight) / 2;
  return line_quantity(line, unit, rounded, allocated);
}

double unit_volume_quantity(const stock_rec& stock, const opdet_rec& line, int rounded, int allocated) {
  // Here the whole word is compared. "MIN" and "MAX" use the same two stock fields as the weight
  // does; any other value multiplies the three dimensions, so 2, 3 and 4 give 24.
  const std::string source = trimmed_right(SysKeyValue("OPTPLVOLF", "10"));
  const double unit = source == "MIN"   ? stock.low_weight
                      : source == "MAX" ? stock.weight
                                        : stock.dimensions[0] * stock.dimensions[1] * stock.dimensions[2];
  return line_quantity(line, unit, rounded, allocated);
}

int line_transport_quantities(const opdet_rec& line, optrnsd_rec* row, int rounded, int allocated) {
  const int weight_slot = product_type_slot("WEIGHT");
  const int volume_slot = product_type_slot("VOLUME");
  char key[121];
  set_stock_key(key, line.warehouse, line.product);
  stock_rec stock{};
  if (!FileRead(stock_file, 1, "D", 1, key, 0, &stock, 0)) {
    // A stock table that could not be read is logged as such, not as a
    // missing item.
    const int status = *Geterrcode();
    // Holds 32 characters and the terminator; a longer message is cut.
    char text[33];
    if (dbstatus::no_row(status))
      std::snprintf(text, sizeof text, "%s", fmsg("missing_stock_item", key, 0));
    else
      std::snprintf(text, sizeof text, "%s", fmsg("stock_not_read", std::to_string(status).c_str(), key, 0));
    tplan_log_error(text);
    return 0;
  }
  // An unconfigured type has slot -1, which must not be used as an index. Slots not filled here
  // keep what the caller had in them.
  if (weight_slot >= 0) row->quantities[weight_slot] = unit_weight_quantity(stock, line, rounded, allocated);
  if (volume_slot >= 0) row->quantities[volume_slot] = unit_volume_quantity(stock, line, rounded, allocated);
  return -1;
}

const char* transport_detail_key(const ophead_rec& header, const char* line_number) {
  static char key[15];
  // The line number is set to the right of its four places: order "12345" and line "10" have seven
  // blanks between them. A null or empty line number gives four blanks, the key of the order's own
  // detail.
  std::snprintf(key, sizeof key, "%-10.10s%4.4s", field_text(header.order_no, sizeof header.order_no).c_str(),
                line_number ? line_number : "");
  return key;
}

void init_transport_detail(const char* action, const ophead_rec& header, const ophead_xstruct& header_ext,
                           const opdet_rec* line, const char* batch, optrnsd_rec* row) {
  const char level = header_ext.planning_level[0];
  // A line-level order without a line, or any other level, leaves the row's key as the caller
  // passed it.
  if (level == planning_level::by_line && line) {
    char line_number[5];
    // At most four characters are read, so the line number needs no terminator of its own.
    std::snprintf(line_number, sizeof line_number, "%.4s", line->lineno);
    std::snprintf(row->key, sizeof row->key, "%s", transport_detail_key(header, line_number));
  } else if (level == planning_level::by_order) {
    std::snprintf(row->key, sizeof row->key, "%s", transport_detail_key(header, ""));
  }
  set_row_text(row->planning_level, std::string(1, level).c_str());
  // The fixed widths matter because the parts are found by position: batch at 0, load at 8 and
  // drop at 16, 19 characters in all.
  std::snprintf(row->batch_load_drop, sizeof row->batch_load_drop, "%-8.8s%-8.8s%-3.3s", batch ? batch : "", "",
                "");
  std::snprintf(row->action, sizeof row->action, "%.1s", action);
  const int weight_slot = product_type_slot("WEIGHT");
  const int volume_slot = product_type_slot("VOLUME");
  // Each name goes into the slot that line_transport_quantities uses for the matching figure, so
  // name and quantity stay paired.
  if (weight_slot >= 0) std::snprintf(row->type_names[weight_slot], 16, "%.15s", fmsg("WEIGHT", 0));
  if (volume_slot >= 0) std::snprintf(row->type_names[volume_slot], 16, "%.15s", fmsg("VOLUME", 0));
}

void tplan_log_error(const char* text) {
  // Sets the shared date and time that the entry prints further down.
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  FILE* log = sysopen();
  // Without a log the message is dropped, and the caller is not told.
  if (!log) return;
  char message[41];
  std::snprintf(message, sizeof message, "%s", text);
  useprint("system_log", log);
  printfld("error", "date", Getsysdate(), "time", Getsystime(), "who", ch_getuser(), "error_msg", message, 0);
  // The print form is ended before its log is closed, as it prints into that file.
  endprint("system_log");
  sysclose(log);
}

namespace {
// Provided to the order lines: the transport quantities of a line; the key of a
// line's transport demand.
[[maybe_unused]] const bool line_transport_quantities_provided_to_orderlines =
    orderlines_upper_calls().line_transport_quantities.provide(line_transport_quantities) &&
    orderlines_upper_calls().transport_detail_key.provide(transport_detail_key);
}  // namespace
