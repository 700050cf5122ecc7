// The check of a line unit against the product's stock unit and the check
// of a despatch quantity in the product's despatch unit.
#include "src/pricing/units/line_units.h"
#include "platform/core/values/unaligned.h"
#include "src/common/general_text.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/common/units/unit_conversion.h"
#include "src/datafile/settings/syskeys.h"
#include "src/pricing/units/factor_conversion.h"
#include "src/pricing/units/product_units.h"
#include "src/pricing/units/unit_definitions.h"

namespace {

// Finds the factor and operator between a line's unit and the product's stock unit, and uses them
// to turn a quantity into the despatch unit. line_unit_check settles the unit, its decimals and
// the conversion pair; despatch_conversion_check calls it with the despatch unit, then tests for
// whole packs and for loss by rounding. Both return 0 for a refusal.
const std::string kBlankUnit(6, ' ');

// A quiet read of a system key; the status code is left as it was.
std::string setting(const char* name) {
  // The read may change the global status code, which callers may still be looking at, so it is
  // put back.
  const int status = *Geterrcode();
  const char* value = GetSysKeyQuiet(name);
  *Geterrcode() = status;
  return value ? value : "";
}

void missing_unit(int show, const std::string& unit) {
  if (show) fpopmsg("missing_unit", unit.c_str(), 0);
}

// The stock row's decimals digit, or blank.
std::string stock_decimals_text(const stock_rec* stock_row) {
  return stock_row ? fit_text(stock_row->qty_decimals, 1) : " ";
}

}  // namespace

int line_unit_check(const char* stock_key, const stock_rec* stock_row, char* unit,
                    char* decimals_text, int kind, char* op, double* factor, int check,
                    int default_decimals, int show, double* extra, double* pack_size, int flags,
                    int mode) {
  double pair_factor = 1;
  char pair_op = '*';
  // Mode -2 means that factor and op already hold a pair, which is handed back unless a conversion
  // replaces it. In other modes they are output only and start as times 1.
  if (mode == -2) {
    pair_factor = load_unaligned(factor);
    pair_op = op[0];
    mode = 0;
  }
  // The buffer holds one digit and the terminator. It is written before any check, so it is
  // changed even when the answer is 0.
  std::snprintf(decimals_text, 2, "%1d", default_decimals);
  double first_break = 0, second_break = 0;
  const bool with_key = stock_key && !blank_text(stock_key, 22);
  const std::string stock_unit = stock_row ? fit_text(stock_row->unit, 6) : kBlankUnit;
  const std::string stock_decimals = stock_decimals_text(stock_row);
  // Accepted exits go through here, so a refusal leaves the caller's factor, operator and breaks
  // untouched. The caller's doubles may be unaligned, hence the store helper.
  auto valid = [&](int answer) {
    store_unaligned(factor, pair_factor);
    op[0] = pair_op;
    op[1] = '\0';
    if (extra) store_unaligned(extra, first_break);
    if (pack_size) store_unaligned(pack_size, second_break);
    return answer;
  };

  if (!check) {
    if ((flags & 2) && with_key && stock_row && fit_text(unit, 6) == stock_unit && stock_decimals != " ")
      std::snprintf(decimals_text, 2, "%s", stock_decimals.c_str());
    return valid(1);
  }
  // The unit is filled in the caller's buffer, which needs room for six characters and the
  // terminator.
  if (blank_text(unit, 6) && with_key) {
    if (stock_row && (flags & 2))
      product_unit(unit, stock_row, kind);
    else if (stock_row && stock_unit != kBlankUnit)
      std::snprintf(unit, 7, "%s", stock_unit.c_str());
    else
      default_unit(unit);
  }
  if (blank_text(unit, 6) || (stock_row && stock_unit == kBlankUnit)) return valid(1);

  const std::string code = fit_text(unit, 6);
  unit_rec unit_row{};
  int unit_decimals_found = 0;
  // Without a product there is nothing to convert to, so the unit only has to exist.
  if (!with_key || !stock_row) {
    const int found = unit_lookup(code.c_str(), &unit_row, nullptr, nullptr, nullptr,
                                  &unit_decimals_found);
    if (!found) {
      missing_unit(show, code);
      return 0;
    }
    std::snprintf(decimals_text, 2, "%1d", unit_decimals_found);
    return valid(found);
  }
  if (code == stock_unit) {
    unit_decimals(1, code.c_str(), decimals_text, stock_decimals.c_str(), default_decimals);
    return valid(1);
  }
  if (!unit_lookup(code.c_str(), &unit_row, nullptr, nullptr, nullptr, &unit_decimals_found)) {
    missing_unit(show, code);
    return 0;
  }
  std::snprintf(decimals_text, 2, "%1d", unit_decimals_found);
  // A stock unit of "*value" has no conversion: any known unit is accepted at times 1, even over a
  // pair passed in with mode -2.
  if (stock_unit == "*value") {
    pair_factor = 1, pair_op = '*';
    return valid(1);
  }
  unit_rec stock_unit_row{};
  const char* stock_override = (flags & 1) ? nullptr : stock_decimals.c_str();
  if (!unit_lookup(stock_unit.c_str(), &stock_unit_row, stock_override, nullptr, nullptr, nullptr)) {
    missing_unit(show, stock_unit);
    return 0;
  }
  unit_conv_rec conversion{};
  // With flag 2 the product's own factor goes first; the general conversion is tried only when
  // there is none.
  if (!((flags & 2) && product_conversions_on() &&
        product_own_factor(stock_row, kind, code.c_str(), &conversion))) {
    double converted = 0;
    if (!convert_qty_units(&unit_row, &stock_unit_row, nullptr, stock_override, " ", 1,
                           &conversion, stock_key, -1, &converted, mode))
      return 0;
  }
  pair_factor = conversion.factor;
  pair_op = conversion.method[0];
  first_break = conversion.from_to_break;
  second_break = conversion.to_from_break;
  return valid(1);
}

int despatch_conversion_check(double quantity, double* despatch_qty, int* decimals, int quiet,
                              const stock_rec* stock_row) {
  const std::string own_decimals = stock_decimals_text(stock_row);
  const int stock_decimals = own_decimals != " " ? std::atoi(own_decimals.c_str())
                                                 : std::atoi(setting("STQTYDEC").c_str());
  *despatch_qty = quantity;
  *decimals = stock_decimals;
  // A refusal puts back the original quantity and stock decimals, so no half-converted result
  // reaches the caller.
  auto refuse = [&] {
    if (!quiet) fpopmsg("desp_conv_bad", 0);
    *despatch_qty = quantity;
    *decimals = stock_decimals;
    return 0;
  };
  if (!stock_row) return refuse();

  const std::string stock_key = fit_text(stock_row->warehouse, 2) + fit_text(stock_row->product, 20);
  char unit[7];
  std::snprintf(unit, sizeof unit, "%s", fit_text(stock_row->despatch_unit, 6).c_str());
  char decimals_text[2], op[2] = "*";
  double factor = 1, extra = 0, pack_size = 0;
  if (!line_unit_check(stock_key.c_str(), stock_row, unit, decimals_text, 0, op, &factor, 1,
                       stock_decimals, 1, &extra, &pack_size, 2, 0))
    return refuse();
  const int unit_decimals_found = std::atoi(decimals_text);
  *decimals = unit_decimals_found;
  // The pack size is the check's second break; when it is 0 any quantity passes.
  if (!is_multiple(quantity, pack_size)) return refuse();

  // The pair leads from despatch to stock unit, so it is undone here: 24 with "*" and 12 becomes
  // 2.
  const double converted = factor_unconvert(quantity, unit_decimals_found, factor, op);
  *despatch_qty = converted;
  const char setting_letter = setting("OPCHKDESP").c_str()[0];
  if (setting_letter != 'W' && setting_letter != 'F') return 1;
  // Converts back to see whether rounding lost anything. 10 by a factor of 3 at two decimals gives
  // 3.33 and returns as 9.99, so it is not exact. "F" then refuses, while "W" asks the operator,
  // or accepts when quiet.
  if (factor_convert(converted, stock_decimals, factor, op) == quantity) return 1;
  if (setting_letter == 'F') return refuse();
  if (quiet) return 1;
  const std::string title = fmsg("desp_conv_warning", 0);
  const std::string line = fmsg("desp_conv_19", 0);
  allowkey(1, 9, 0);
  // Only key 9 accepts the inexact quantity; any other answer refuses it.
  if (poplist(title.c_str(), line.c_str(), nullptr) == 9) return 1;
  return refuse();
}
