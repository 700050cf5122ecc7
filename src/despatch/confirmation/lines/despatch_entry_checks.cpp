// The checks of a despatch quantity typed for one order line.
#include "src/despatch/confirmation/lines/despatch_entry_checks.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/run/run.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/forms.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/common/units/unit_conversion.h"
#include "src/cyclor/rows/order_line.h"
#include "src/cyclor/rows/order_service.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/using_da.h"
#include "src/despatch/confirmation/lines/despatch_free_stock.h"
#include "src/despatch/confirmation/lines/despatch_line_factor.h"
#include "src/despatch/confirmation/despatch_run.h"
#include "src/despatch/confirmation/lines/despatch_stock_issue.h"
#include "src/discounts/bundles/bundle_despatch_check.h"
#include "src/orderlines/line_checks/line_label_check.h"
#include "src/pricing/costing/warehouse_costing.h"
#include "src/pricing/nominal/narratives.h"
#include "src/pricing/units/factor_conversion.h"
#include "src/pricing/units/line_units.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/traced/line_lot_checks.h"

namespace {

// Prepares the input of one order line and decides whether the typed despatch quantity may stand.
// prepare_line_input must run first: it sets the decimals, the pack size and run.sell_unit_ok, and
// leaves in run.stock the row the later checks use. despatch_quantity_accepted then goes through
// costing, bundle, package, quantity, conversion, label and lot checks, and stops at the first
// refusal. The despatched quantities are put into run.line after the last check has passed.
constexpr const char* package_table = "019";

// Reads a number of decimals kept as one character: "3" gives 3, while a blank or a letter gives
// the caller's default.
int entry_checks_text_digit(const char* text, int otherwise) {
  return text[0] >= '0' && text[0] <= '9' ? text[0] - '0' : otherwise;
}

// The stock row of the line without lock: true when it exists; another
// failure than a missing row ends the run.
bool read_stock_row(despatch_run& run) {
  char key[23];
  // The key fills 22 characters, the warehouse and product together, and the array leaves one more
  // for the terminator.
  set_stock_key(key, run.line.warehouse, run.line.product);
  if (ARead(run.stock_handle, readmode::exact, key, 1, lockflag::none, &run.stock, sizeof run.stock) >= 0) return true;
  if (*Geterrcode() == dbstatus::missing) return false;
  despatch_stock_error_exit();
}


// The line's service row for its unit: none when there is none to check
// against; a row that cannot be read ends the run as a stock row does.
bool service_unit_found(despatch_run& run) {
  switch (service_unit(run)) {
    case unit_row::found:
      return true;
    case unit_row::none:
      return false;
    case unit_row::unreadable:
      break;
  }
  fpopmsg("service_error", std::to_string(*Geterrcode()).c_str(), 0);
  despatch_finish(exit_status::failed);
}

// The pack size and selling quantity of the line's unit, 0 without a row.
void unit_check(despatch_run& run, despatch_line_input& input) {
  // Cleared first, so that a missing row leaves 0 and not the figures of the line handled before.
  input.pack_size = input.selling_qty = 0;
  // A blank warehouse marks a service line, whose unit comes from the service table instead of a
  // stock row.
  const bool service = blank_text(run.line.warehouse, 2);
  if (service ? !service_unit_found(run) : !read_stock_row(run)) return;
  char key[23];
  set_stock_key(key, run.line.warehouse, run.line.product);
  // The unit, operator and factor are handed over as local copies, so whatever the unit check
  // writes to them does not reach run.line.
  char unit[11], decimals[2], op[2] = {despatch_factor_operator(run.line)[0], 0};
  std::snprintf(unit, sizeof unit, "%s", field_text(run.line.unit, 6).c_str());
  double factor = run.line.conv_factor;
  line_unit_check(service ? "" : key, &run.stock, unit, decimals, service ? 0 : 1, op, &factor, 1, run.qty_decimals,
                  0, &input.selling_qty, &input.pack_size, 0, -2);
}

bool entry_checks_refuse(const char* message) {
  fpopmsg(message, 0);
  return false;
}

// The typed text as a quantity in order units; false after the refusal.
bool typed_quantity(despatch_run& run, const despatch_line_input& input, double* quantity) {
  const opdet_rec& line = run.line;
  const bool converted = numchk(input.qty_text, quantity, input.unit_decimals) == 0;
  // Without allocation confirmation no more than the ordered quantity may go: with 10 ordered, 12
  // is refused and 10 passes. Both figures are in order units.
  if (!run.allocation_confirm && converted && *quantity > line.unit_qty_ordered) return entry_checks_refuse("amount_too_large");
  // A line that is not serialised needs a text that numchk accepts and a quantity of 0 or more; 0
  // itself is accepted.
  if (line.serial_ind[0] != 'S') return converted && *quantity >= 0 ? true : entry_checks_refuse("quantity_invalid");
  if (!converted) {
    *quantity = std::atof(input.qty_text);
    if (*quantity != std::floor(*quantity)) return entry_checks_refuse("quantity_invalid");
  }
  if (*quantity < 0) return entry_checks_refuse("quantity_invalid");
  return true;
}

// The quantity in stock units: exactly the ordered quantity when the
// ordered order-unit quantity was typed; whole for a serialised line.
bool stock_quantity(despatch_run& run, const despatch_line_input& input, double quantity, double* stock_qty) {
  const opdet_rec& line = run.line;
  const bool serial = line.serial_ind[0] == 'S';
  // Copying the ordered figure avoids a rounding difference. If 3 order units stand on the line as
  // 10 stock units, typing 3 gives exactly 10, whatever the factor would work out to.
  if (quantity == line.unit_qty_ordered) {
    *stock_qty = line.qty_ordered;
  } else {
    *stock_qty = factor_convert(quantity, serial ? run.qty_decimals : input.qty_decimals, despatch_line_factor(line),
                                despatch_factor_operator(line));
  }
  // Compares the quantity rounded to whole units with the one rounded to the run's decimals. With
  // one decimal, 2.5 differs from its whole-number rounding and is refused, while 2.0 passes.
  if (serial && vemoround(*stock_qty, 0, 0) != vemoround(*stock_qty, run.qty_decimals, 0))
    return entry_checks_refuse("invalid_sn_quantity");
  return true;
}

bool conversion_checked(const stock_rec& stock) {
  const std::string code = field_text(stock.unit_kind, sizeof stock.unit_kind);
  // The empty code needs its own test, because find gives position 0 for an empty text and would
  // count it as a match.
  return !code.empty() && std::string("DPB").find(code) != std::string::npos;
}

// Asks just whether a cost rate can be had for the line's warehouse in the order's currency; the
// rate and conversion record it fills are thrown away.
bool supplier_cost_found(const despatch_run& run) {
  exchange_rate_block rate{};
  currency_conversion record{};
  return warehouse_cost_rate(field_text(run.line.warehouse, 2).c_str(), run.base_currency,
                             run.currency_code.c_str(), &rate, run.ledger_year, run.currency_type,
                             run.sales_period.c_str(), Getsysdate(), nullptr, nullptr, nullptr, 3, nullptr,
                             &record) != 0;
}

}  // namespace

unit_row service_unit(despatch_run& run) {
  char key[21];
  std::snprintf(key, sizeof key, "%-20.20s", run.line.product);
  opserv_rec service{};
  const int status = ARead(run.opserv_handle, readmode::exact, key, 1, lockflag::none, &service, sizeof service);
  if (status < 0) return status == dbstatus::missing ? unit_row::none : unit_row::unreadable;
  const std::string unit = field_text(service.unit, sizeof service.unit);
  // A service with this unit has no unit to check against, so it is treated like a service that is
  // not on file.
  if (unit == "*value") return unit_row::none;
  // The whole stock row is cleared, so the unit is the one field set and nothing of an earlier
  // product remains. A caller that still needs the old stock row has to read it again.
  run.stock = stock_rec{};
  // A leading asterisk is dropped when text follows it: "*each" becomes "each", padded to six. A
  // lone asterisk is kept.
  std::snprintf(run.stock.unit, sizeof run.stock.unit, "%-6.6s",
                (unit.size() > 1 && unit[0] == '*' ? unit.substr(1, 5) : unit).c_str());
  return unit_row::found;
}

void check_sell_unit(despatch_run& run) {
  run.gosub.enter("check_sell_unit");
  // Set to 0 before the early return, so a line without a stock row does not keep the answer of
  // the line before it. The read also replaces run.stock.
  run.sell_unit_ok = 0;
  if (!run.stock_installed || !read_stock_row(run)) return;
  if (!blank_text(run.stock.selling_unit, sizeof run.stock.selling_unit) && run.stock.selling_factor > 0)
    run.sell_unit_ok = 1;
}

void prepare_line_input(despatch_run& run, despatch_line_input& input) {
  opdet_rec& line = run.line;
  input.qty_decimals = entry_checks_text_digit(line.qty_dec, run.qty_decimals);
  input.unit_decimals = unit_decimals(run.multi_unit > 0, line.unit, nullptr, line.unit_qty_dec, run.qty_decimals);
  std::snprintf(input.qty_format, sizeof input.qty_format, "N20.%d", input.unit_decimals);
  std::snprintf(input.qty_text, sizeof input.qty_text, "%s", encnum(line.unit_qty_despatched));
  std::snprintf(input.package, sizeof input.package, "%s", field_text(line.package_code, 10).c_str());
  // Lets go of the stock lock before the operator starts typing, so that other users do not wait
  // for the input.
  dbi_unlock(run.stock_handle, 0);
  // With "SELL" (-1) the stock row decides. With multiple units (1) the line's factor does: 12
  // gives 1, while 0 and 1 give 0 because there is nothing to convert. Without either the answer
  // is 0.
  if (run.multi_unit < 0)
    run.gosub.call("check_sell_unit", [&] { check_sell_unit(run); });
  else
    run.sell_unit_ok = run.multi_unit > 0 && line.conv_factor != 0 && line.conv_factor != 1 ? 1 : 0;
  // Comes last because it leaves in run.stock the row that despatch_quantity_accepted looks at.
  unit_check(run, input);
}

bool despatch_quantity_accepted(despatch_run& run, despatch_line_input& input, int* resume) {
  *resume = 0;
  opdet_rec& line = run.line;
  const char type = line.line_type[0];
  // A service line has no warehouse to cost from and passes over this check.
  if (UsingDA0398() && !blank_text(line.warehouse, 2) && !supplier_cost_found(run)) return false;
  if ((type == opdet_line_type::bundle || type == opdet_line_type::bundle_alt) &&
      bundle_despatch_check(line, line.warehouse, line.product, 0) != 0)
    return false;
  // The description is shown before the code is checked, so the operator sees it even when the
  // package is refused.
  putarray(run.line_form.c_str(), "package_desc", run.current_row,
           narrative_description(package_table, field_text(input.package, 10).c_str()), 0);
  if (run.has_package_field && !narrative_check(package_table, field_text(input.package, 10).c_str(), 1, 1)) {
    *resume = input.fields.package;
    return false;
  }
  // An empty quantity is refused without a message, and the input goes on where it was.
  if (blank_text(input.qty_text, sizeof input.qty_text - 1)) return false;
  double quantity = 0;
  if (!typed_quantity(run, input, &quantity)) return false;
  // With a pack size of 6, a typed 12 passes and 15 is refused. The test is on order units, before
  // the conversion to stock units.
  if (run.multi_unit > 0 && run.sell_unit_ok && !is_multiple(quantity, input.pack_size))
    return entry_checks_refuse("quantity_invalid");
  double stock_qty = 0;
  if (!stock_quantity(run, input, quantity, &stock_qty)) return false;
  if (run.multi_unit > 0 && type == opdet_line_type::stock && conversion_checked(run.stock)) {
    double despatch_qty = 0;
    int decimals = 0;
    if (despatch_conversion_check(stock_qty, &despatch_qty, &decimals, 0, &run.stock) != 1) return false;
  }
  int field = 0;
  // The label check names the field it objects to, and the input goes on there.
  if (!line_label_check(&line, run.lifo_fifo, &field, input.fields.label_type, input.fields.labels)) {
    *resume = field;
    return false;
  }
  // The lots are compared with the stock-unit quantity, so this has to follow the conversion. An
  // answer of -1 means accepted.
  if (UsingDA0740() && CheckLineLots(opdet_key_of(line).c_str(), stock_qty) != -1) return false;
  line.unit_qty_despatched = quantity;
  line.qty_despatched = stock_qty;
  return true;
}
