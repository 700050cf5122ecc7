// The criteria text of a scheme rule from the lines of the rule screens.
#include "src/charges/maintenance/schemes/rule_criteria_text.h"

#include <cstdio>
#include <cstring>

#include "platform/core/fields.h"
#include "src/charges/maintenance/charge_detail_rows.h"
#include "src/charges/maintenance/schemes/scheme_row_writes.h"
#include "src/charges/maintenance/schemes/scheme_texts.h"

namespace {

// Turns the lines of one rule into a logical expression and stores it as numbered criteria rows.
// Each line yields conditions joined by "&&", and its link decides how its group is joined to the
// next. rule_criteria_text_write drives the work: it collects the rule's lines from the list,
// refuses values that would break the text, removes the old rows and writes the new ones. The
// check has to come before the removal, so that a refused rule keeps its stored text.
bool is_link(const rule_line_rec& line) { return flag_is(line.link, 'A') || flag_is(line.link, 'O'); }

bool quantity_in_sales_unit(const rule_line_rec& line) { return flag_is(line.in_sales_unit, 'Y'); }

// The conditions of one line, in their fixed order, each one piece that is
// never split between criteria rows.
std::vector<std::string> line_conditions(const rule_line_rec& line, int number) {
  char prefix[8];
  std::snprintf(prefix, sizeof prefix, "%03d_", number % 1000);
  const std::string p = prefix;
  std::vector<std::string> pieces;
  auto equals = [&](const char* token, const std::string& value, const char* op = "==") {
    // An empty field adds no condition, so it does not restrict the rule.
    if (!value.empty()) pieces.push_back(p + token + op + "\"" + value + "\"");
  };
  equals("WAREHOUSE", field_text(line.warehouse));
  equals("CUSTOMER", field_text(line.customer));
  equals("PRODUCT", field_text(line.product));
  equals("PRICINGDATE", field_text(line.start_date), ">=");
  equals("PRICINGDATE", field_text(line.end_date), "<=");
  if (const std::string hierarchy = field_text(line.customer_hierarchy); !hierarchy.empty())
    pieces.push_back(p + "CUSTHIER_CUSTOMER_\"" + hierarchy + "\"==TRUE");
  if (const std::string hierarchy = field_text(line.product_hierarchy); !hierarchy.empty())
    pieces.push_back(p + "PRODHIER_STOCKCODE_\"" + hierarchy + "\"==TRUE");
  equals("PRICELIST", field_text(line.price_list));
  const std::string unit = field_text(line.unit);
  const bool quantity = line.minimum_quantity > 0;
  const std::string minimum = cg_number_text(line.minimum_quantity);
  if (quantity_in_sales_unit(line) && quantity && !unit.empty()) {
    pieces.push_back(p + "SALESQTY>=" + minimum + " && " + p + "SALESUNIT==\"" + unit + "\"");
  } else if (!quantity_in_sales_unit(line) && quantity && !unit.empty()) {
    pieces.push_back(p + cg_quantity_in(unit) + ">=" + minimum);
  } else {
    // Reached when the unit or the minimum is absent, so at most one of these two conditions is
    // added.
    equals("SALESUNIT", unit);
    if (quantity) pieces.push_back(p + "SALESQTY>=" + minimum);
  }
  return pieces;
}

}  // namespace

std::string rule_line_unsafe_field(const rule_line_rec& line) {
  const struct {
    const char* field;
    std::string value;
  } quoted[] = {
      {"warehouse", field_text(line.warehouse)},
      {"customer", field_text(line.customer)},
      {"product", field_text(line.product)},
      {"start_date", field_text(line.start_date)},
      {"end_date", field_text(line.end_date)},
      {"cust_hier", field_text(line.customer_hierarchy)},
      {"prod_hier", field_text(line.product_hierarchy)},
      {"price_list", field_text(line.price_list)},
  };
  // The first unsuitable field in table order is the one reported. The unit is tested apart, by
  // the rule for token parts, as it can become part of a token.
  for (const auto& value : quoted)
    if (!cg_quoted_value_safe(value.value)) return value.field;
  if (!cg_token_part_safe(field_text(line.unit))) return "unit_type";
  return "";
}

std::vector<std::string> rule_criteria_lines(const std::vector<rule_line_rec>& lines) {
  std::vector<std::string> rows;
  // The outer parenthesis is opened only for a linked rule. Two lines joined by 'A' give
  // ((c1)&&(c2)), while a single line without a link gives (c1).
  std::string current = !lines.empty() && is_link(lines.front()) ? "((" : "(";
  bool linked = false;
  int number = 0;
  for (const rule_line_rec& line : lines) {
    bool first_of_group = true;
    for (const std::string& condition : line_conditions(line, ++number)) {
      const std::string piece = (first_of_group ? "" : " && ") + condition;
      first_of_group = false;
      // The joining " && " counts towards the length and moves to the new row with its condition.
      // With 80 characters present, a piece of 14 still fits, and one of 15 reaches 95 and starts
      // the next row.
      if (current.size() + piece.size() >= criteria_line_limit) {
        rows.push_back(current);
        current.clear();
      }
      current = trimmed_right(current + piece);
    }
    if (flag_is(line.link, 'A')) current += ")&&(";
    if (flag_is(line.link, 'O')) current += ")||(";
    linked = linked || is_link(line);
  }
  current += linked ? "))" : ")";
  rows.push_back(current);
  return rows;
}

std::string rule_criteria_id(const std::string& scheme_code, const std::string& criteria_id) {
  char id[17];
  // Both parts are padded so that the second starts at a fixed place: "AB" and "0001" give "AB",
  // two blanks, "0001" and eight blanks.
  std::snprintf(id, sizeof id, "%-4.4s%-12.12s", scheme_code.c_str(), criteria_id.c_str());
  return id;
}

int rule_criteria_text_write(const cgchgsch_rec& header, LinkedList* rule_lines, const rule_line_rec& line) {
  std::vector<rule_line_rec> lines;
  char key[6] = {};
  std::memcpy(key, line.rule_number, 4);
  rule_line_rec read{};
  // Reading starts at the rule number and stops at the first line with another number, so the
  // lines of a rule must stand together in the list.
  for (const char* mode = "D"; list_read(rule_lines, mode, 0, key, &read) && std::strncmp(read.rule_number, line.rule_number, 4) == 0; mode = "N")
    lines.push_back(read);
  for (const rule_line_rec& each : lines)
    if (!rule_line_unsafe_field(each).empty()) return 0;
  const std::string id = "C" + rule_criteria_id(field_text(header.scheme_code), field_text(line.criteria_id));
  // The old rows go first, because a shorter text would otherwise leave the last rows of the
  // longer one behind.
  if (cg_rows_remove_with_prefix(cgcrit_file, id) < 0) return 0;
  int number = 0;
  for (const std::string& text : rule_criteria_lines(lines)) {
    cgcrit_rec row{};
    cg_set_row_key(&row, id + sequence_of(++number));
    // copy adds no terminator; the zeroed row and the byte held back supply it.
    text.copy(row.text, sizeof row.text - 1);
    if (!cg_row_put(cgcrit_file, &row)) return 0;
  }
  return -1;
}
