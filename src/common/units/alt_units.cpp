// Quantities and factors in five units, and the distribution-unit check.
#include "src/common/units/alt_units.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "src/common/units/product_conversion.h"
#include "src/common/units/unit_conversion.h"
#include "src/common/units/unit_logs.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/settings/syskeys.h"

namespace {

// Pads or cuts to exactly six characters, so that units compare with == and join into fixed-width
// keys. Null gives six blanks.
std::string fit(const char* text) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%-6.6s", text ? text : "");
  return buffer;
}

// The units last logged, so that a document logs a missing conversion once
// and not once a line.
struct Logged {
  // Blank units are skipped before logging, so these blank starting values cannot match a unit
  // that is really missing.
  std::string base = fit("");
  std::string second = fit("");
  std::string slot[5] = {fit(""), fit(""), fit(""), fit(""), fit("")};
};
// Lives as long as the program and is shared by qty_in_alt_units and unit_factors: what one has
// logged for a position, the other does not log again.
Logged& logged() {
  static Logged l;
  return l;
}

void log_once(const std::string& base, std::string& last_unit, const std::string& unit,
              const char* order_number, const char* product) {
  if (base == logged().base && unit == last_unit) return;
  log_missing_conversion(order_number ? order_number : "", product ? product : "", base.c_str(),
                         unit.c_str());
  // last_unit refers to a field inside logged(), so assigning it is what remembers the unit for
  // the next call.
  logged().base = base;
  last_unit = unit;
}

// Read on the first call and kept, so a setting changed later has no effect until the program is
// started again. -1 means not read yet. The error status is put back because callers do not expect
// a switch to change it.
bool product_switch() {
  static int on = -1;
  if (on < 0) {
    const int status = *Geterrcode();
    const char* value = GetSysKeyQuiet("STALTUNIT");
    *Geterrcode() = status;
    on = UsingProject("DA0326") && value && std::strcmp(value, "YES") == 0;
  }
  return on == 1;
}

// A conversion of the two units, product first when switched on.
bool find(const char* product, const std::string& from, const std::string& to,
          unit_conv_rec* conversion) {
  // With the switch off, or no product conversion found, the general conversion table decides.
  if (product_switch() && product_conversion(product, from.c_str(), to.c_str(), " ", conversion))
    return true;
  // Thirteen characters: two padded codes and a blank. Both units must have come through fit(), or
  // the key would shift.
  std::string key = from + to + " ";
  const int status = *Geterrcode();
  // A conversion table that fails is no missing conversion: the run ends.
  const bool found =
      file_row_or_stop(FileRead(stunitc_file, 1, "D", 1, key.data(), 0, conversion, 0), FileName(stunitc_file));
  *Geterrcode() = status;
  return found;
}

// The factor of the base unit to the unit: 0 when there is no conversion.
// Returns false when the unit is blank or not on file.
bool factor_of(const std::string& base, const std::string& unit, const char* product,
               std::string& last_unit, const char* order_number, double* factor) {
  *factor = 0;
  // The lookup both proves the unit is on file and gives the decimals to which a reciprocal is
  // rounded below.
  unit_rec row{};
  int unit_decs = 0;
  if (blank(unit) || !unit_lookup(unit.c_str(), &row, nullptr, nullptr, nullptr, &unit_decs))
    return false;
  if (unit == base) {
    *factor = 1;
    return true;
  }
  unit_conv_rec conversion{};
  // The row from base to unit is tried first, then the reverse row, where the meaning of the
  // method turns round. A "*" row of factor 4 from base to unit gives 4; any other method gives 1
  // / 4, or 0.25 at two decimals. A factor of 0 counts as no conversion, which also keeps it out
  // of the division.
  if (find(product, base, unit, &conversion) && conversion.factor != 0) {
    *factor = conversion.method[0] == '*' ? conversion.factor
                                          : vemoround(1 / conversion.factor, unit_decs, 0);
  } else if (find(product, unit, base, &conversion) && conversion.factor != 0) {
    *factor = conversion.method[0] == '/' ? conversion.factor
                                          : vemoround(1 / conversion.factor, unit_decs, 0);
  } else {
    // Still answers true, because the unit itself is on file; the caller sees the missing
    // conversion as factor 0.
    log_once(base, last_unit, unit, order_number, product);
  }
  return true;
}

}  // namespace

void qty_in_alt_units(const char* base_unit, double quantity, int decimals, const char* product,
                      distribution_units* units, const char* order_number, int quiet) {
  const std::string base = fit(base_unit);
  char base_decimals[2];
  std::snprintf(base_decimals, sizeof base_decimals, "%1d", decimals);
  for (int i = 0; i < 5; ++i) {
    const std::string unit = fit(units->units[i]);
    // Cleared first, so a blank unit or a failed conversion leaves 0 and not the quantity of an
    // earlier call.
    units->quantities[i] = 0;
    if (blank(unit)) continue;
    if (unit == base) {
      units->quantities[i] = quantity;
      continue;
    }
    unit_rec from{}, to{};
    // Six bytes can be copied because fit() has padded both codes; the other fields of the two
    // records stay zero.
    std::memcpy(from.unit_code, base.data(), 6);
    std::memcpy(to.unit_code, unit.data(), 6);
    unit_conv_rec conversion{};
    double converted = 0;
    if (convert_qty_units(&from, &to, base_decimals, nullptr, " ", quantity, &conversion, product,
                          99, &converted, 1))
      units->quantities[i] = converted;
    else if (!quiet)
      log_once(base, logged().slot[i], unit, order_number, product);
  }
}

int unit_factors(const char* base_unit, const char* second_unit, const char* product,
                 const char (*units)[7], char (*factors)[21], const char* order_number,
                 char* second_factor, int decimals) {
  const std::string base = fit(base_unit);
  int answer = -1;
  // Writes one factor text and lowers the shared answer to 0 on a blank or unknown unit. A later
  // good unit does not raise it again, and the remaining units are still worked out.
  auto one = [&](const char* code, std::string& last_unit, char* text) {
    const std::string unit = fit(code);
    double factor = 0;
    if (!factor_of(base, unit, product, last_unit, order_number, &factor)) answer = 0;
    if (blank(unit))
      text[0] = '\0';
    else
      std::snprintf(text, 21, "%-20.*f", decimals, factor);
  };
  for (int i = 0; i < 5; ++i) one(units[i], logged().slot[i], factors[i]);
  // The second unit has its own memory of what was logged, and is left out unless both pointers
  // are given.
  if (second_unit && second_factor) one(second_unit, logged().second, second_factor);
  return answer;
}

void check_distribution_units(distribution_units* units, const char* decimals_override) {
  for (int i = 0; i < 5; ++i) {
    const std::string unit = fit(units->units[i]);
    if (blank(unit)) continue;
    unit_rec row{};
    // An unknown unit is blanked in the caller's record itself, so that qty_in_alt_units later
    // skips it. Its decimals are left as they were.
    if (!unit_lookup(unit.c_str(), &row, nullptr, nullptr, nullptr, nullptr)) {
      log_missing_distribution_unit(unit.c_str());
      std::memset(units->units[i], ' ', 6);
      units->units[i][6] = '\0';
      continue;
    }
    char text[2];
    units->decimals[i] = unit_decimals(1, unit.c_str(), text, decimals_override, 0);
    std::memcpy(units->decimals_text[i], text, 2);
  }
}
