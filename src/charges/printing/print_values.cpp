// The text a charge field shows for a repository row: a code or description
// of the row's class, or the value of the layout's repository column in the
// form of its type.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/output/printlog.h"
#include "platform/core/values/strings.h"
#include "platform/salestax/salestax.h"
#include "src/charges/charge_table_reads.h"
#include "src/charges/dictionary/dictionary_access.h"
#include "src/charges/engine_support.h"
#include "src/charges/printing/print_parts.h"
#include "src/charges/scheme_rows.h"
#include "src/charges/token_value.h"
#include "src/datafile/access/row_access.h"
#include "src/pricing/nominal/narratives.h"

namespace {

// Both the text case and the final cut in cg_field_value keep to this width, so a formatted column
// value is never longer than 40 characters.
constexpr int text_width = 40;
constexpr int other_decimals = 10;

// The number counts from 1, so n = 2 reads print_totals[1]. The array has five entries and nothing
// is checked here; the caller passes only levels 2 to 4.
std::string print_total(const cg_print_row& row, int n) {
  return field_text(row.row.print_totals[n - 1], sizeof row.row.print_totals[n - 1]);
}

// The description of the scheme rule of the row's charge code.
std::string rule_description(const cg_print_row& row) {
  char key[121];
  // The code is padded to its full eight characters to form the lookup key, and is copied out of
  // the extractor's static buffer at once.
  std::snprintf(key, sizeof key, "%-8.8s", CGExtractChargeCode(row.row.repos_key2, cgrepos_file));
  cgsrule_rec rule{};
  // A rule that does not exist gives an empty description without a report; only a failed read is
  // reported.
  if (FileRead(cgsrule_file, 1, "D", 2, key, 0, &rule, 0)) return field_text(rule.description, sizeof rule.description);
  if (cg_read_failed()) cg_report_failed_read(cgsrule_file);
  return "";
}

std::string scheme_description(const std::string& code) {
  char key[121];
  std::snprintf(key, sizeof key, "%-4.4s", code.c_str());
  cgchgsch_rec scheme{};
  // A result of 0 or below, whether the scheme is unknown or the read failed, gives an empty
  // description.
  return cg_table_read(cgchgsch_file, "D", key, &scheme) > 0 ? field_text(scheme.description, sizeof scheme.description) : "";
}

// The codes and descriptions of the classes; false for another print name
// or class.
bool print_values_class_text(const cg_form_field& field, int level, const cg_print_row& row, const std::string& charge_class,
                std::string* text) {
  const bool code = cg_same_text(field.print_name, "code"), description = cg_same_text(field.print_name, "desc");
  if (!code && !description) return false;
  // Cleared before the class is looked at, so a level that has no text of its own still answers
  // true and prints as empty.
  text->clear();
  if (cg_same_text(charge_class, "SAUT")) {
    // Level less 2 is the index into the tables below, so this check also keeps the index within 0
    // to 2.
    if (level < 2 || level > 4) return true;
    using Lookup = const char* (*)(const char*);
    // Both tables must list state, county and city in the same order, since one index serves
    // either. Level 3, for example, takes entry 1, the county, and looks up print_totals[2].
    const Lookup codes[] = {GetChgStateCode, GetChgCountyCode, GetChgCityCode};
    const Lookup descriptions[] = {GetChgStateDesc, GetChgCountyDesc, GetChgCityDesc};
    *text = (code ? codes : descriptions)[level - 2](print_total(row, level).c_str());
    return true;
  }
  if (!cg_same_text(charge_class, "DISC")) return false;
  // Levels 1 to 4 have codes of their own and other levels fall back to the row's charge code.
  // Descriptions exist for levels 0, 2 and 3 only; the rest stay empty.
  if (code) {
    *text = level >= 1 && level <= 4 ? row.codes[level - 1]
                                     : CGExtractChargeCode(row.row.repos_key2, cgrepos_file);
  } else if (level == 0) {
    *text = rule_description(row);
  } else if (level == 2) {
    *text = narrative_description("066", row.codes[1].c_str());
  } else if (level == 3) {
    *text = scheme_description(row.codes[2]);
  }
  return true;
}

std::string field_error(const cg_form_field& field) {
  return cg_message("cg_field_error", {field.print_name.c_str()});
}

}  // namespace

// The names stand in the order of row.decimals, so "charge_value", at index 1, takes decimals[1].
// A new name needs its place in both and a higher loop limit.
int cg_column_decimals(const std::string& column, const cg_print_row& row) {
  static const char* const columns[] = {"base_value", "charge_value", "base_curr_value", "tran_curr_value"};
  for (int n = 0; n < 4; ++n)
    if (cg_same_text(column, columns[n])) return row.decimals[n];
  return other_decimals;
}

cg_field_text cg_field_value(const cg_form_field& field, const cg_print_row& row, const cg_class_layout& layout,
                             const std::string& charge_class, const DbTable* repository) {
  cg_field_text result;
  const cg_layout_entry* entry = cg_layout_entry_of(layout, field.print_name);
  const std::string column = entry ? entry->column : "";
  // Class texts take precedence over the column and return here, so they are neither padded nor
  // cut to text_width.
  if (print_values_class_text(field, cg_field_level(field, layout), row, charge_class, &result.text)) {
    result.special = true;
    return result;
  }
  TokenValue value{};
  CGColumnValue(&value, repository, column.c_str(), reinterpret_cast<const char*>(&row.row));
  char text[64] = "";
  switch (value.type) {
    case tvtype::boolean:
      std::snprintf(text, sizeof text, "%s", tv_integer(value) ? "TRUE" : "FALSE");
      break;
    case tvtype::date:
      datconv(text, tv_integer(value));
      break;
    case tvtype::error:
      printlog(field_error(field).c_str(), 0);
      break;
    case tvtype::number:
      // Right-aligned in at least 20 characters: 12.5 with two decimals becomes 15 blanks and
      // "12.50".
      std::snprintf(text, sizeof text, "%20.*f", cg_column_decimals(column, row), tv_number(value));
      break;
    case tvtype::text:
      std::snprintf(text, sizeof text, "%-40.40s", tv_text(value) ? tv_text(value) : "");
      // The token's text may be released only after it has been copied into the local buffer.
      CGFreeTokenValue(&value);
      break;
    default:
      std::snprintf(text, sizeof text, "%.40s", field_error(field).c_str());
      break;
  }
  result.text = text;
  // A very large number can be wider than 40 characters; it then loses its last ones.
  if (result.text.size() > text_width) result.text.resize(text_width);
  return result;
}
