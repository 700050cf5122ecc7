// The factor between two units of a product, its own factors and its unit
// for a use.
#include "src/pricing/units/product_units.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/unaligned.h"
#include "platform/globals/globals.h"
#include "src/common/units/unit_conversion.h"
#include "src/datafile/settings/syskeys.h"
#include "src/pricing/units/factor_conversion.h"
#include "src/pricing/units/unit_definitions.h"

namespace {

// Six blanks, the form fit6 gives a null or empty unit, so comparing with this one value finds
// every missing unit once it has been fitted.
const std::string kProductUnitsBlankUnit(6, ' ');

// Pads or cuts to exactly six characters, so "BOX" and "BOX   " compare equal. The precision also
// stops the read after six characters of a row field.
std::string fit6(const char* text) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%-6.6s", text ? text : "");
  return buffer;
}

// The unit as compared: a leading "*" stands for the same unit without it.
std::string product_units_unit_of(const char* text) {
  // "*BOX" becomes "BOX   ". The text "*value" keeps its star because unit_conversion_factor
  // treats it as a target of its own.
  std::string unit = fit6(text);
  if (unit[0] == '*' && unit != "*value") unit = fit6(unit.c_str() + 1);
  return unit;
}

// Writes the factor as bytes, because the caller's double may lie unaligned in a packed row. The
// operator needs two bytes.
void set_pair(double* factor, char* op, double value, char method) {
  store_unaligned(factor, value);
  op[0] = method;
  op[1] = '\0';
}

// The factor when the unit is the given one of the product and not 0 or 1.
bool own_factor(const char* product_unit, double value, const std::string& unit) {
  // Expects the unit already fitted to six characters. A factor of 0 or 1 counts as no conversion
  // of the product's own.
  return fit6(product_unit) == unit && value != 0 && value != 1;
}

}  // namespace

int product_conversions_on() {
  // The error code is saved around the key read, so that asking for the switch leaves the caller's
  // status as it was.
  const int status = *Geterrcode();
  const int on = SysKeyYes("STPRODCONV", "10") != 0;
  *Geterrcode() = status;
  return on;
}

// Tests both product units first, then lets the kind choose. With kind 0, purchase unit "BOX" and
// purchase factor 12, the unit "BOX" gives 12 "/". When the answer is 0 the conversion is not
// touched.
int product_own_factor(const stock_rec* stock_row, int kind, const char* unit,
                       unit_conv_rec* conversion) {
  if (!stock_row) return 0;
  const std::string code = fit6(unit);
  double factor = 0;
  char method = 0;
  const bool by_purchase = own_factor(stock_row->purchase_unit, stock_row->purchase_factor, code);
  const bool by_selling = own_factor(stock_row->selling_unit, stock_row->selling_factor, code);
  if (kind == 1 && by_selling) {
    factor = stock_row->selling_factor, method = '*';
  } else if (kind == 2 && by_purchase) {
    factor = stock_row->purchase_factor, method = '/';
  } else if (kind != 1 && kind != 2 && (by_purchase || by_selling)) {
    factor = by_purchase ? stock_row->purchase_factor : stock_row->selling_factor;
    method = by_purchase ? '/' : '*';
  } else {
    return 0;
  }
  // A null conversion turns the call into a plain test of the unit.
  if (conversion) {
    conversion->factor = factor;
    conversion->method[0] = method;
    conversion->method[1] = '\0';
    conversion->from_to_break = 0;
    conversion->to_from_break = 0;
  }
  return 1;
}

void product_unit(char* unit, const stock_rec* stock_row, int kind) {
  std::string chosen = kProductUnitsBlankUnit;
  if (stock_row) {
    chosen = kind == 1   ? fit6(stock_row->selling_unit)
             : kind == 2 ? fit6(stock_row->purchase_unit)
                         : fit6(stock_row->unit);
    // A blank selling or purchase unit falls back to the stock unit here; for the stock kind this
    // only repeats the same choice.
    if (chosen == kProductUnitsBlankUnit) chosen = fit6(stock_row->unit);
  }
  // Reached with no stock row or with blank units in it. The default may be blank too, so callers
  // can still receive six blanks.
  if (chosen == kProductUnitsBlankUnit) {
    char fallback[7];
    default_unit(fallback);
    chosen = fit6(fallback);
  }
  std::snprintf(unit, 7, "%s", chosen.c_str());
}

// Tries the cheapest and most specific answers first: equal units, blank units, the product's own
// factors, then the general conversion. Every return writes factor and operator, also the one that
// answers 0.
int unit_conversion_factor(const char* stock_key, const char* unit_a, const char* stock_unit,
                           const char* unit_b, double* factor, char* op, double fallback_factor,
                           const char* fallback_op, const stock_rec* stock_row, int kind,
                           int flags) {
  std::string from = product_units_unit_of(unit_a);
  const std::string stock = product_units_unit_of(stock_unit);
  if (from == kProductUnitsBlankUnit) from = stock;
  const std::string to = product_units_unit_of(unit_b);
  // Tested before the blank check, so two blank units count as equal and give 1 "*" and not the
  // fallback.
  if (from == to || to == "*value") {
    set_pair(factor, op, 1, '*');
    return 1;
  }
  // The caller's pair is stated for the opposite direction, so the factor stays and only the
  // operator is turned.
  auto fallback = [&] {
    set_pair(factor, op, fallback_factor, fallback_op ? fallback_op[0] : '\0');
    invert_operator(op);
  };
  if (from == kProductUnitsBlankUnit || to == kProductUnitsBlankUnit) {
    fallback();
    return 1;
  }
  // The flag is tested first, which spares the key read when the caller does not want the
  // product's factors.
  if ((flags & 2) && product_conversions_on()) {
    unit_conv_rec own{};
    // An own factor leads from the product's unit to the stock unit, so it fits as it stands when
    // the target is the stock unit.
    if (stock == to && product_own_factor(stock_row, kind, from.c_str(), &own)) {
      set_pair(factor, op, own.factor, own.method[0]);
      return 1;
    }
    // The opposite direction uses the same factor with the operator turned. Both cases cannot
    // apply at once, since equal units have already returned.
    if (stock == from && product_own_factor(stock_row, kind, to.c_str(), &own)) {
      set_pair(factor, op, own.factor, own.method[0]);
      invert_operator(op);
      return 1;
    }
  }
  unit_rec from_row{}, to_row{};
  std::snprintf(from_row.unit_code, sizeof from_row.unit_code, "%s", from.c_str());
  std::snprintf(to_row.unit_code, sizeof to_row.unit_code, "%s", to.c_str());
  unit_conv_rec conversion{};
  double converted = 0;
  // Only the factor and operator of the conversion found are used; the converted quantity is
  // dropped.
  if (convert_qty_units(&from_row, &to_row, nullptr, nullptr, " ", 1, &conversion, stock_key, -1,
                        &converted, 0)) {
    set_pair(factor, op, conversion.factor, conversion.method[0]);
    return 1;
  }
  fallback();
  return 0;
}
