// Rounding of tax amounts by the rounding rules of cerrule.m.
#include "src/pricing/vat/rounding_rules.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/screen/browse.h"
#include "platform/screen/popups.h"
#include "src/datafile/captions.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/pricing/currency/currency_text.h"
#include "src/pricing/vat/vat_codes.h"
#include "src/pricing/vat/vat_tables.h"

namespace {

// Describes the rule table to the dictionary while static objects are built. The fields refer to
// members of cerrule_rec, so a change to that row has to be matched here.
const dictionary::Registration cerrule_table({kCerruleFile, "cerrule", "cerrule.m", "CEFILESDD", "Rounding rules",
                                              'S', 47,
                                              {DICTIONARY_FIELD_CHARS("round_rule", 1, cerrule_rec, round_rule),
                                               {"rule_end", 1, 3, 1},
                                               DICTIONARY_FIELD("description", 1, cerrule_rec, description),
                                               DICTIONARY_FIELD("round_method", 1, cerrule_rec, round_method),
                                               DICTIONARY_FIELD("unit_indicator", 1, cerrule_rec, unit_indicator),
                                               DICTIONARY_FIELD("smallest_unit", 5, cerrule_rec, smallest_unit)},
                                              {{"cerrule_key", {"round_rule"}, true}},
                                              {}});

// A blank rule answers false without touching the file. Otherwise the row is read by the rule
// padded to three characters.
bool rule_row(const char* rule, cerrule_rec& row) {
  if (blank(rule)) return false;
  char key[121] = {};
  std::snprintf(key, sizeof key, "%-3.3s", rule);
  // A rule that cannot be read is no missing rule: the tax would be rounded
  // plainly instead of by the rule. The run ends, saying so.
  return file_row_or_stop(FileRead(kCerruleFile, 1, "D", 1, key, 0, &row, 0), "cerrule.m");
}

// The current conversion replaces the plain rate only when the setting is on and a first exchange
// rate is loaded.
bool conversion_route() { return UsingDA0659() && current_conversion.exchange_rate1 != 0; }

}  // namespace

// An answer of 1 does not prove that the row was filled: an allowed blank rule returns before
// anything is read.
int round_rule_read(const char* rule, cerrule_rec* row, int message_mode, int blank_allowed) {
  const bool is_blank = blank(rule);
  if (is_blank && blank_allowed) return 1;
  cerrule_rec found{};
  if (!is_blank && rule_row(rule, found)) {
    if (row) *row = found;
    return 1;
  }
  const std::string code = trimmed_right(rule);
  const char* key = is_blank ? "blank_round_rule" : "invalid_round_rule";
  // Mode -1 shows the message, mode 1 ends with it, and other modes leave only the answer 0.
  if (message_mode == -1) fpopmsg(key, code.c_str(), 0);
  if (message_mode == 1) aborterr(fmsg(key, code.c_str(), 0));
  return 0;
}

// Expresses the amount as a number of smallest units, rounds that number by the rule's method and
// turns it back into both currencies. For "BASE" with value 10.30, rate 1.25, unit 0.05 and method
// 2 on the plain rate: 8.24 is 164.8 units, rounded to 165, so the base value is 8.25 and the
// value 10.31.
void apply_rounding_rule(double* value, double* base_value, const char* rule, double rate, int base_decimals,
                         int transaction_decimals, const char* kind_text, const char* currency) {
  const bool negative = *value < 0;
  // Without a currency the amount is already in the base currency, so the rate must not change it.
  if (blank(currency)) rate = 1;
  const std::string kind = trimmed_right(kind_text);
  cerrule_rec row{};
  // The rule is read first, so a read failure stops the run even for kind "NONE". On this path
  // only the value is rounded; the base value stays as the caller set it.
  if (!rule_row(rule, row) || kind == "NONE" || UsingDA0940()) {
    *value = vemoround(*value, transaction_decimals, 0);
    return;
  }
  double amount = 0;
  double unit = row.smallest_unit;
  if (kind == "BASE") {
    if (conversion_route()) {
      amount = currency_convert(*value, &current_conversion, -5);
      // A zero from the conversion counts as no result, and the amount is taken unconverted.
      if (amount == 0) amount = *value;
    } else {
      amount = *value / rate;
    }
  } else if (kind == "TRANSACTION") {
    amount = *value;
    // Indicator "T" replaces the rule's unit by the smallest step of the transaction currency: 2
    // decimals give 0.01.
    if (row.unit_indicator[0] == 'T') unit = 1 / std::pow(10.0, transaction_decimals);
  } else {
    // Any other kind leaves both amounts untouched.
    return;
  }
  // A unit that is zero to 6 decimals cannot divide the amount, so nothing is changed.
  if (vemoround(unit, 6, 0) == 0) return;
  // The number of units is taken to 9 decimals first, so that an amount
  // on a unit, or on a half, held in binary a hair off its decimal value
  // is not pushed to the next unit.
  double x = vemoround((negative ? -amount : amount) / unit, 9, 0);
  // The methods work on the magnitude, so up means away from zero. Method 0 goes up, 1 down, 2 and
  // 3 to the nearest unit; they differ on halves, where 2.5 units become 3 with method 2 and 2
  // with method 3.
  switch (row.round_method[0]) {
    case '0': x = std::ceil(x); break;
    case '1': x = std::floor(x); break;
    case '2': x = std::floor(x + 0.5); break;
    case '3': x = std::ceil(x - 0.5); break;
    default: return;
  }
  double rounded = x * unit;
  if (negative) rounded = -rounded;
  // The currency named by the kind is the one held to whole units; the other amount is derived
  // from the rounded one, so it need not fall on a unit itself.
  if (kind == "BASE") {
    if (conversion_route()) {
      *value = currency_unconvert(rounded, &current_conversion, transaction_decimals);
      // Falls back to the plain rate when converting back yields zero.
      if (*value == 0) *value = rounded * rate;
    } else {
      *value = vemoround(rounded * rate, transaction_decimals, 0);
    }
    *base_value = vemoround(rounded, base_decimals, 0);
    *value = vemoround(*value, transaction_decimals, 0);
  } else {
    *base_value = conversion_route() ? currency_convert(rounded, &current_conversion, base_decimals)
                                     : vemoround(rounded / rate, base_decimals, 0);
    *value = vemoround(rounded, transaction_decimals, 0);
  }
}

// Goes from the VAT code to the rule in its extension and checks that rule silently. Blank
// permission covers both the code and the rule, so 1 may come back with the row unfilled.
int vat_rounding_rule(const char* vat_code, cerrule_rec* row, int blank_allowed) {
  cevat_rec vat{};
  cevat_xstruct extension{};
  if (!vat_code_read(vat_code, &vat, 0, blank_allowed, nullptr, &extension)) return 0;
  const std::string rule = field_text(extension.round_rule, sizeof extension.round_rule);
  return round_rule_read(rule.c_str(), row, 0, blank_allowed);
}

// Uses a table the caller has already opened. The columns point into one local row that the browse
// fills, and the outputs change only when it ends with F9.
int round_rule_browse(int handle, char* code, cerrule_rec* row) {
  cerrule_rec shown{};
  const std::string rule_heading = code_msg("round_rule"), description_heading = code_msg("description");
  const std::string method_heading = code_msg("round_method"), unit_heading = code_msg("smallest_unit");
  BrFormat(1, rule_heading.c_str(), 'S', 3, 0, shown.round_rule, 0);
  BrFormat(2, description_heading.c_str(), 'S', 30, 0, shown.description, 0);
  BrFormat(3, method_heading.c_str(), 'S', 1, 0, shown.round_method, 0);
  BrFormat(4, unit_heading.c_str(), 'N', 8, 6, &shown.smallest_unit, 0);
  char key[121] = {};
  std::snprintf(key, sizeof key, "%-3.3s", code);
  browse(4, handle, key, 3, 1, reinterpret_cast<char*>(&shown), sizeof shown);
  if (*Getfnkey() != 9) return 0;
  // The code buffer needs four bytes, three for the rule and one for the end.
  std::snprintf(code, 4, "%s", field_text(shown.round_rule, 3).c_str());
  if (row) *row = shown;
  return 1;
}
