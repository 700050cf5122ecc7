// Unit look-up, decimals and quantity conversion between units.
#include "src/common/units/unit_conversion.h"
#include "src/common/general_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/common/units/conversion_entry.h"
#include "src/common/units/product_conversion.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/settings/syskeys.h"

namespace {

// The global error code is put back after the look-up, so reading a setting never disturbs a code
// the caller still has to test. A null answer becomes an empty string, which the callers test with
// empty().
std::string setting(const char* name) {
  const int status = *Geterrcode();
  const char* value = GetSysKeyQuiet(name);
  *Geterrcode() = status;
  return value ? value : "";
}

// Settings read once a run.
struct UnitSettings {
  bool read = false;
  int default_decimals = 0;
  char check_mode = 'Y';        // "N", "W" or "Y"
  bool product_conversions = false;
};

// The flag is set before the values are fetched, so a nested call gets the defaults instead of
// loading again. A setting changed later has no effect until the next run.
UnitSettings& settings() {
  static UnitSettings s;
  if (!s.read) {
    s.read = true;
    const std::string decimals = setting("STQTYDEC");
    // Only the first character counts: "2" gives 2, "12" gives 1, and an unset or non-numeric
    // value gives 0.
    s.default_decimals = decimals.empty() ? 0 : std::atoi(decimals.substr(0, 1).c_str());
    const std::string check = setting("STCHECKDEC");
    // An unset or unknown value falls to "Y", the strict mode that refuses.
    s.check_mode = !check.empty() && (check[0] == 'N' || check[0] == 'W') ? check[0] : 'Y';
    s.product_conversions = UsingProject("DA0326") && setting("STALTUNIT") == "YES";
  }
  return s;
}

// The caller's text wins over the unit's own row. Either source is cut to one character, so the
// result stays between 0 and 9.
int decimals_of(const char* text, const unit_rec& unit) {
  if (text && !blank_text(text, 1)) return std::atoi(std::string(text, 1).c_str());
  return std::atoi(fit_text(unit.no_of_decs, 1).c_str());
}

}  // namespace

bool conversion_apply(const unit_conv_rec& conversion, double quantity, double* converted) {
  switch (conversion.method[0]) {
    case '*': *converted = quantity * conversion.factor; return true;
    case '/': *converted = quantity / conversion.factor; return true;
    // A quantity of 0 answers 0 rather than dividing by it. With a factor of 100, a quantity of 4
    // gives 25.
    case 'R': *converted = quantity == 0 ? 0 : conversion.factor / quantity; return true;
    default: fpopmsg("invalid_method", 0); return false;
  }
}

ConversionCheck conversion_apply_checked(const unit_conv_rec& conversion, double quantity,
                                         int from_decimals, int to_decimals,
                                         const char* from_code, double* converted) {
  const char method = conversion.method[0];
  // A reciprocal method has no fixed ratio between steps of the two units, so there is nothing to
  // check and it goes straight to the conversion.
  if (method != 'R' && settings().check_mode != 'N') {
    const double step = std::pow(10.0, -from_decimals);
    const double moved = method == '*' ? step * conversion.factor : step / conversion.factor;
    // The size of one from-unit step, counted in to-unit steps. With 0 from decimals, 2 to
    // decimals and "*" 0.125, one step moves 0.125, which is 12.5 steps, so the check fails; with
    // 3 to decimals it is 125 and passes. Rounding to 9 places removes binary noise that would
    // make a whole number look broken.
    const double steps = std::round(moved * std::pow(10.0, to_decimals) * 1e9) / 1e9;
    const double whole = std::trunc(steps);
    // A result below one step truncates to 0 and fails, and testing that first also avoids 0 / 0.
    // The negated form makes a NaN fail too.
    if (!(whole != 0 && whole / steps == 1)) {
      if (settings().check_mode == 'Y') {
        fpopmsg("round_error", from_code, 0);
        return ConversionCheck::refused;
      }
      std::string text = fmsg("round_error", from_code, 0);
      std::string legend = fmsg("list_19", 0);
      allowkey(1, 9, 0);
      const int key = poplist(text.c_str(), "", legend.c_str(), nullptr);
      // Key 1 hands the question back to the caller, and key 9 converts in spite of the failed
      // check. On both ways out without converting, the converted quantity is left untouched.
      if (key == 1) return ConversionCheck::ask_again;
      if (key != 9) return ConversionCheck::refused;
    }
  }
  return conversion_apply(conversion, quantity, converted) ? ConversionCheck::converted
                                                           : ConversionCheck::refused;
}

int unit_lookup(const char* code, unit_rec* row, const char* decimals_text, char* number_format,
                char* field_mask, int* decimals) {
  UnitSettings& s = settings();
  int found = 1;
  *row = unit_rec{};
  // A blank code is no error: it counts as found and takes the default decimals without reading
  // the table.
  if (blank_text(code, 6)) {
    std::snprintf(row->no_of_decs, sizeof row->no_of_decs, "%1d", s.default_decimals);
  } else {
    std::string key = fit_text(code, 6);
    const int status = *Geterrcode();
    // A unit that cannot be read is not a unit missing (to be blanked or
    // refused as unknown): the run ends. A company without the table of
    // units knows none.
    if (!optional_file_row_or_stop(FileRead(stunitd_file, 1, "D", 1, key.data(), 0, row, 0), stunitd_file, 1,
                                   FileName(stunitd_file))) {
      found = 0;
      *row = unit_rec{};
      std::snprintf(row->unit_code, sizeof row->unit_code, "%.6s", code);
      const char* missing = fmsg("unit_not_found", 0);
      std::snprintf(row->long_description, sizeof row->long_description, "%.30s", missing);
      std::snprintf(row->description, sizeof row->description, "%.10s", missing);
      if (decimals_text && !blank_text(decimals_text, 1))
        row->no_of_decs[0] = decimals_text[0];
      else
        std::snprintf(row->no_of_decs, sizeof row->no_of_decs, "%1d", s.default_decimals);
    }
    *Geterrcode() = status;
  }
  const int d = decimals_of(decimals_text, *row);
  if (decimals) *decimals = d;
  // No buffer size is known here, so the caller must provide it. With one-digit decimals the
  // number format needs 8 bytes, as in "%-20.2f", and the field mask 7.
  if (number_format) std::sprintf(number_format, "%%-20.%df", d);
  if (field_mask) std::sprintf(field_mask, "N20.%df", d);
  return found;
}

// The override text comes first, then the unit's row, then the caller's default. The unit "*value"
// is no real unit and keeps the default.
int unit_decimals(int by_unit, const char* unit, char* decimals_text, const char* override_text,
                  int default_decimals) {
  int d = default_decimals;
  const bool value_unit = fit_text(unit, 6) == "*value";
  if (override_text && !blank_text(override_text, 1)) {
    d = std::atoi(std::string(override_text, 1).c_str());
  } else if (by_unit && !value_unit) {
    std::string code = fit_text(unit, 6);
    // A leading "*" is dropped before the look-up, so "*BOX" is read as "BOX".
    if (code[0] == '*') code = fit_text(code.c_str() + 1, 6);
    unit_rec row{};
    // unit_lookup also answers 1 for a blank code, with the decimals of the settings; the extra
    // test keeps the caller's default in that case.
    if (unit_lookup(code.c_str(), &row, nullptr, nullptr, nullptr, nullptr) && !blank_text(code.c_str(), 6))
      d = decimals_of(nullptr, row);
  }
  if (decimals_text) std::snprintf(decimals_text, 2, "%1d", d);
  return d;
}

std::string pricing_unit_description(int by_unit, const char* unit) {
  const std::string code = fit_text(unit, 6);
  if (!by_unit || blank_text(code.c_str(), 6)) return "";
  unit_rec row{};
  if (!unit_lookup(code.c_str(), &row, nullptr, nullptr, nullptr, nullptr)) return "";
  // The description may fill its field without a terminator, so its length is bounded by the
  // field.
  return trimmed_right(std::string(row.description, strnlen(row.description, sizeof row.description)));
}

int convert_qty_units(unit_rec* from, unit_rec* to, const char* from_decimals,
                      const char* to_decimals, const char* kind, double quantity,
                      unit_conv_rec* conversion, const char* product, int mode, double* converted,
                      int check_decimals) {
  char saved[APPSTATE_SIZE];
  saveapp(saved);
  setapp("st", "st_unit_conv", 10);
  // Restores the saved application state on every return below, so a new early return needs no
  // restapp of its own.
  struct Restore {
    const char* state;
    ~Restore() { restapp(state); }
  } restore{saved};
  settings();

  if (blank_text(from->unit_code, 6)) {
    fpopmsg("from_unit_blank", 0);
    return 0;
  }
  if (blank_text(to->unit_code, 6)) {
    fpopmsg("to_unit_blank", 0);
    return 0;
  }
  const std::string from_code = fit_text(from->unit_code, 6), to_code = fit_text(to->unit_code, 6),
                    kind_code = fit_text(kind, 1);
  // Equal units are answered before any look-up, so this works even for a unit not on file, and
  // the caller's unit rows are not refreshed.
  if (from_code == to_code) {
    *conversion = unit_conv_rec{};
    std::snprintf(conversion->key, sizeof conversion->key, "%s%s%s", from_code.c_str(),
                  to_code.c_str(), kind_code.c_str());
    conversion->factor = 1;
    conversion->method[0] = '*';
    *converted = quantity;
    return -1;
  }
  unit_rec from_row{}, to_row{};
  if (!unit_lookup(from_code.c_str(), &from_row, nullptr, nullptr, nullptr, nullptr)) {
    fpopmsg("from_unit_noexist", from_code.c_str(), 0);
    return 0;
  }
  if (!unit_lookup(to_code.c_str(), &to_row, nullptr, nullptr, nullptr, nullptr)) {
    fpopmsg("to_unit_noexist", to_code.c_str(), 0);
    return 0;
  }
  // The 58 bytes are the fields up to and including carried (8 + 12 + 32 + 2 + 4); the caller's
  // last 46 bytes stay as they were.
  std::memcpy(from, &from_row, 58);
  std::memcpy(to, &to_row, 58);

  // The product's own conversion goes first; the general table is read only when it gives none.
  bool found = settings().product_conversions &&
               product_conversion(product, from_code.c_str(), to_code.c_str(), kind_code.c_str(),
                                  conversion);
  if (!found) {
    std::string key = from_code + to_code + kind_code;
    // A conversion table that fails is no missing conversion to be asked for.
    const int status = *Geterrcode();
    found = file_row_or_stop(FileRead(stunitc_file, 1, "D", 1, key.data(), 0, conversion, 0), FileName(stunitc_file));
    *Geterrcode() = status;
  }
  if (!found) {
    if (mode == 99 && (UsingProject("DA0514") || UsingProject("DA0743"))) return 0;
    // The entry routine applies the conversion itself, so its answer is returned without the check
    // below.
    return conversion_entry(from_row, to_row, kind_code.c_str(), quantity, conversion, product,
                            converted);
  }
  if (!check_decimals) return conversion_apply(*conversion, quantity, converted) ? -1 : 0;
  // Refused and ask_again both become 0, so the caller cannot tell them apart.
  return conversion_apply_checked(*conversion, quantity, decimals_of(from_decimals, from_row),
                                  decimals_of(to_decimals, to_row), from_code.c_str(),
                                  converted) == ConversionCheck::converted
             ? -1
             : 0;
}
