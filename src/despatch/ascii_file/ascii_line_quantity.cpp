// The quantity of a DETAIL line made ready for its despatch.
#include "src/despatch/ascii_file/ascii_line_quantity.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/status.h"
#include "src/common/general_text.h"
#include "src/common/units/unit_conversion.h"
#include "src/cyclor/rows/order_line.h"
#include "src/cyclor/rows/order_service.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/using_da.h"
#include "src/despatch/confirmation/ascii_import_context.h"
#include "src/despatch/confirmation/lines/despatch_entry_checks.h"
#include "src/despatch/confirmation/lines/despatch_line_factor.h"
#include "src/despatch/confirmation/despatch_run.h"
#include "src/pricing/units/factor_conversion.h"
#include "src/pricing/units/line_units.h"
#include "src/stock/rows/stock_key.h"

namespace {

// Tolerance of two quantities taken as equal.
constexpr double same_quantity = 1e-8;

// Only the first character counts: "2" gives 2, while a blank or any other non-digit gives the
// fallback.
int text_digit(const char* text, int otherwise) {
  return text[0] >= '0' && text[0] <= '9' ? text[0] - '0' : otherwise;
}

// The row stays in run.stock, where unit_refusal and the conversion check at the end of
// ascii_line_quantity use it, so it must be read before either. A negative status other than
// missing counts as unreadable, which fails the document instead of letting the line go on.
unit_row stock_unit(despatch_run& run) {
  char key[23];
  set_stock_key(key, run.line.warehouse, run.line.product);
  const int status = ARead(run.stock_handle, readmode::exact, key, 1, lockflag::none, &run.stock, sizeof run.stock);
  if (status >= 0) return unit_row::found;
  return status == dbstatus::missing ? unit_row::none : unit_row::unreadable;
}

// The line unit check: null when the line may go on, else the refusal. A
// stock or service row that cannot be read fails the order's document.
const char* unit_refusal(despatch_run& run, ascii_line_units& units) {
  // Cleared before the early return below, so that a line without a unit row never carries on with
  // the factors of the line before it.
  units.factor_a = units.factor_b = 0;
  // A blank warehouse marks a service line, which takes its unit from the service row and passes
  // an empty stock key to the check.
  const bool service = blank_text(run.line.warehouse, 2);
  const unit_row row = service ? service_unit(run) : stock_unit(run);
  if (row == unit_row::none) return nullptr;
  if (row == unit_row::unreadable) {
    // Copied into a string of its own because the text is used twice, the second time after
    // dbi_failx has run.
    const std::string why = dbi_error_text();
    dbi_failx(why.c_str());
    return fmsg(service ? "service_unreadable" : "stock_unreadable", why.c_str(), nullptr);
  }
  char key[23];
  set_stock_key(key, run.line.warehouse, run.line.product);
  char unit[11], decimals[2] = {}, op[2] = {despatch_factor_operator(run.line)[0], 0};
  std::snprintf(unit, sizeof unit, "%s", field_text(run.line.unit, 6).c_str());
  // A copy, because the check takes the factor by address: whatever it writes there, run.line
  // keeps its own conv_factor.
  double factor = run.line.conv_factor;
  // The check is handed factor_b before factor_a, so the two must not be swapped. A nonzero result
  // means the units are accepted.
  const bool checked = line_unit_check(service ? "" : key, &run.stock, unit, decimals, service ? 0 : 1, op, &factor,
                                       1, run.qty_decimals, 0, &units.factor_b, &units.factor_a, 0, -2) != 0;
  return checked ? nullptr : fmsg("units_problem", nullptr);
}

// The whole code must match one of the list, letters in this order: "DP" counts, "PD" does not.
bool despatch_conversion_coded(const stock_rec& stock) {
  const std::string code = field_text(stock.unit_kind, sizeof stock.unit_kind);
  for (const char* known : {"D", "P", "B", "DP", "PB", "DPB"})
    if (code == known) return true;
  return false;
}

// The file's quantity text in the line's unit; false when it is no number,
// negative, or not whole on a serial-numbered line.
bool quantity_read(const char* text, int decimals, bool serial, double& quantity) {
  // Zero is accepted as a quantity; only text that fails numchk or a value below zero is refused
  // here.
  if (numchk(text, &quantity, decimals) != 0 || quantity < 0) return false;
  return !serial || std::fabs(quantity - std::floor(quantity)) < same_quantity;
}

}  // namespace

// The steps depend on each other: the unit check fills the factors and run.stock, the decimals
// decide how the file's text is read, and the limits are applied in the selling unit before the
// quantity is converted into stock units. A refusal may leave run.line partly changed.
const char* ascii_line_quantity(despatch_run& run, const ascii_detail_entry& detail, ascii_line_units& units,
                                bool service_in_full) {
  opdet_rec& line = run.line;
  const bool serial = line.serial_ind[0] == 'S';
  const bool bundle = despatch_bundle_header(line);
  // A negative multi_unit leaves the decision to check_sell_unit. Otherwise sell_unit_ok follows
  // from the line's factor: with multi_unit 1, a factor of 12 gives 1, while a factor of 0 or 1
  // gives 0.
  if (run.multi_unit < 0)
    run.gosub.call("check_sell_unit", [&] { check_sell_unit(run); });
  else
    run.sell_unit_ok = run.multi_unit > 0 && line.conv_factor != 0 && line.conv_factor != 1 ? 1 : 0;
  if (const char* refusal = unit_refusal(run, units)) return refusal;
  // A digit on the line itself wins over the run's setting, here and for the selling unit's
  // decimals.
  units.qty_dec = text_digit(line.qty_dec, run.qty_decimals);
  units.unit_dec = text_digit(line.unit_qty_dec, run.multi_unit == 1 ? unit_decimals(1, line.unit, nullptr, nullptr,
                                                                                      run.qty_decimals)
                                                                     : run.qty_decimals);
  // A service despatched in full and a bundle header keep the unit_qty_despatched already on the
  // line; it still passes through the limits and the conversion below.
  if (!service_in_full && !bundle) {
    char text[sizeof detail.despatched_qty];
    std::snprintf(text, sizeof text, "%s", detail.despatched_qty);
    // Read into a double of its own: the line's field lies unaligned in the
    // packed row.
    double quantity = 0;
    if (!quantity_read(text, units.unit_dec, serial, quantity)) return fmsg("bad_detail_value", "despatched_qty", nullptr);
    line.unit_qty_despatched = quantity;
  }
  // The tolerance lets a quantity equal to the allocation pass despite rounding: with 10
  // allocated, 10 goes on and 10.5 is refused. The limit is lifted only when both the setting and
  // allocation_confirm are on.
  if (!(UsingDA0812() && run.allocation_confirm) &&
      line.unit_qty_despatched > line.unit_qty_allocated + same_quantity)
    return fmsg("quantity_greater", nullptr);
  if (run.multi_unit == 1 && run.sell_unit_ok && !is_multiple(line.unit_qty_despatched, units.factor_a))
    return fmsg("quantity_not_mult", nullptr);
  // A full despatch copies the ordered stock quantity instead of converting it, so rounding can't
  // leave a small difference between the two.
  if (std::fabs(line.unit_qty_despatched - line.unit_qty_ordered) < same_quantity) {
    line.qty_despatched = line.qty_ordered;
  } else {
    // A serial-numbered line is converted with the run's decimals, not its own: rounding to a
    // line's 0 decimals would hide a fraction from the whole-number check that follows.
    line.qty_despatched = factor_convert(line.unit_qty_despatched, serial ? run.qty_decimals : units.qty_dec,
                                         despatch_line_factor(line), despatch_factor_operator(line));
  }
  // With 2 decimals in the run, 2.5 differs by 0.5 from its whole rounding and is refused, while
  // 4.00 passes.
  if (serial && std::fabs(vemoround(line.qty_despatched, 0, 0) - vemoround(line.qty_despatched, run.qty_decimals, 0)) >
                    same_quantity)
    return fmsg("stock_qty_not_int", nullptr);
  // Only the success of the conversion matters here: its quantity and decimals are dropped, and
  // the line keeps qty_despatched as set above.
  if (run.multi_unit == 1 && line.line_type[0] == opdet_line_type::stock && despatch_conversion_coded(run.stock)) {
    double despatch_qty = 0;
    int decimals = 0;
    if (despatch_conversion_check(line.qty_despatched, &despatch_qty, &decimals, 1, &run.stock) != 1)
      return fmsg("units_problem", nullptr);
  }
  return nullptr;
}
