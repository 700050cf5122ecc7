// The checks of a rule line on the rule entry screen.
#include <string>
#include <utility>

#include "platform/core/values/dates.h"
#include "platform/core/fields.h"
#include "src/charges/maintenance/charge_screens.h"
#include "src/charges/maintenance/schemes/rule_criteria_text.h"
#include "src/charges/maintenance/schemes/scheme_lookups.h"
#include "src/charges/maintenance/schemes/scheme_rules.h"
#include "src/charges/maintenance/schemes/scheme_texts.h"
#include "src/pricing/prices/price_tables.h"
#include "src/pricing/units/unit_definitions.h"
#include "src/salesledger/tables/customer_hierarchy_table.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/stock/rows/product_group_tables.h"
#include "src/stock/rows/warehouse_table.h"

// Decides whether an entered rule line may be stored, giving the message and form field of the
// first check that fails, or two empty texts when the line passes. The checks run in a fixed
// order, so one refusal is told at a time and later checks can rely on earlier ones. The line is
// judged by itself, against the scheme header and against its state before entry.
// scheme_rule_entry shows the message and uses the field name to place the cursor.
std::pair<const char*, const char*> scheme_rule_check(const rule_line_rec& line, const rule_line_rec& before,
                                                      const cgchgsch_rec& header) {
  const std::string customer = field_text(line.customer), warehouse = field_text(line.warehouse),
                    product = field_text(line.product), type = field_text(line.link), unit = field_text(line.unit),
                    start = field_text(line.start_date), end = field_text(line.end_date),
                    customer_hierarchy = field_text(line.customer_hierarchy),
                    product_hierarchy = field_text(line.product_hierarchy), price_list = field_text(line.price_list),
                    unit_exp = field_text(line.in_sales_unit), was = field_text(before.link);
  const bool free_of_charge = flag_is(header.free_of_charge, 'Y');
  if (!customer.empty() && !code_on_file(slcust_file_no, 1, customer, 8)) return {"invalid_customer", "customer"};
  if (!warehouse.empty() && !code_on_file(stkwh_file, 1, warehouse, 2)) return {"invalid_whouse", "warehouse"};
  if (!product.empty() && !product_on_file(product)) return {"invalid_product", "product"};
  if (start.empty()) return {"invalid_start_date", "start_date"};
  // Tested ahead of the general type check so that P outside level L gets a message of its own.
  if (type == "P" && !flag_is(header.level, 'L')) return {"invalid_part", "cat_type"};
  // find also matches an empty text and longer pieces, so AS would pass as part of ASTOP; the
  // tests for empty and for a single character stop that.
  if (type.empty() || (!free_of_charge && std::string("ASTOP").find(type) == std::string::npos) || type.size() != 1)
    return {"invalid_cat_type", "cat_type"};
  if (free_of_charge && std::string("FAO").find(type) == std::string::npos) return {"only_foc", "cat_type"};
  const bool now_linked = type == "A" || type == "O";
  // A and O join the line to the one after it, so a line that had such a link cannot become the
  // end of its rule.
  if ((was == "A" || was == "O") && !now_linked) return {"more_criteria_exist", "cat_type"};
  // A calculation type may turn into a link but not into another type: S to A passes, S to T is
  // refused. A line that had no type yet is free to take one.
  if (!now_linked && !was.empty() && type != was) return {"cannot_change_calc", "cat_type"};
  if (!unit.empty() && (!cg_token_part_safe(unit) || !unit_exists(1, unit.c_str()))) return {"invalid_unit_type", "unit_type"};
  // Equal dates pass; only an end before the start is refused.
  if (!end.empty() && datchk(end.c_str()) < datchk(start.c_str())) return {"invalid_end_date", "end_date"};
  if (!customer_hierarchy.empty() &&
      (!cg_quoted_value_safe(customer_hierarchy) || !hierarchy_code_exists(slcusths_file, customer_hierarchy.c_str())))
    return {"invalid_cust_hier", "cust_hier"};
  if (!product_hierarchy.empty() &&
      (!cg_quoted_value_safe(product_hierarchy) || !hierarchy_code_exists(sthier_file, product_hierarchy.c_str())))
    return {"invalid_prod_hier", "prod_hier"};
  if (!customer.empty() && !customer_hierarchy.empty()) return {"cust_or_hier", "customer"};
  if (!product.empty() && !product_hierarchy.empty()) return {"prod_or_hier", "product"};
  if (!price_list.empty() && !code_on_file(oplist_file_no, 1, price_list, 3)) return {"invalid_pr_list", "price_list"};
  if (unit_exp.empty() && (line.minimum_quantity != 0 || !unit.empty())) return {"required_unit_exp", "unit_exp"};
  // Y needs both quantity and unit: quantity 5 without a unit is refused here, while N passes with
  // either one alone.
  if (flag_is(line.in_sales_unit, 'Y') && (line.minimum_quantity == 0 || unit.empty())) return {"invalid_unit_exp", "unit_exp"};
  if (line.minimum_quantity < 0) return {"invalid_quantity", "qty_greaterequal"};
  // A value that would change the rule's text is refused as invalid.
  static const std::pair<const char*, const char*> refusals[] = {
      {"invalid_whouse", "warehouse"},       {"invalid_customer", "customer"},   {"invalid_product", "product"},
      {"invalid_start_date", "start_date"},  {"invalid_end_date", "end_date"},   {"invalid_cust_hier", "cust_hier"},
      {"invalid_prod_hier", "prod_hier"},    {"invalid_pr_list", "price_list"},  {"invalid_unit_type", "unit_type"}};
  const std::string unsafe = rule_line_unsafe_field(line);
  // The check names only the field, and the table supplies the message that belongs to it.
  for (const auto& refusal : refusals)
    if (unsafe == refusal.second) return refusal;
  return {"", ""};
}
