// The combined check of a line's contract fields.
#include "src/orderlines/contracts/line_contract_check.h"

#include <string>

#include "platform/screen/forms.h"
#include "src/cyclor/oi/order_context.h"
#include "src/orderlines/contracts/contract_sections.h"
#include "src/orderlines/contracts/line_contract_fields.h"

namespace {

// The place of the field among the declared ones (from 1), else 1.
int place_of(const std::vector<line_entry_field>& fields, const char* name) {
  // With contracted, contract_number and temp_system_number declared in that order, a failed
  // system number gives index 2 and so place 3.
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (fields[i].name == name) return static_cast<int>(i) + 1;
  return 1;
}

// The fields the line's flag does not use are blanked.
void unused_fields_blanked(line_ctx* line) {
  opdet_xstruct& ext = line->line_ext;
  const bool consumable = ext.contracted[0] == 'C';
  if (!consumable) {
    ext.usage_type[0] = '\0';
    line->usage_class[0] = '\0';
  }
  // A number made only of spaces counts as no contract, and a coverage group has no meaning
  // without one.
  if (ext.contract_number[0] == '\0' || std::string(ext.contract_number).find_first_not_of(' ') == std::string::npos)
    ext.coverage_group[0] = '\0';
  // Model and serial number stay only on a "C" line whose usage class holds B, C or O; the class
  // of other lines was blanked above.
  if (!consumable || std::string(line->usage_class).find_first_of("BCO") == std::string::npos)
    ext.model_number[0] = ext.serial_number[0] = '\0';
}

}  // namespace

int line_contract_check(order_ctx* order, line_ctx* line, const std::vector<line_entry_field>& fields,
                        const char* form, int* resume) {
  if (!(order->mode & order_mode::sales_order)) return 1;
  const char* customer = order->header->customer;
  // The check gives -1 for valid, so only zero is a refusal.
  if (!contracted_flag_check(line)) {
    *resume = place_of(fields, "contracted");
    return 0;
  }
  if (!contract_number_check(line, customer)) {
    *resume = place_of(fields, "contract_number");
    return 0;
  }
  // Must precede the system number check: it turns "y" into "Y", the only form that check compares
  // with.
  if (!main_component_check(line)) {
    *resume = place_of(fields, "main_component");
    return 0;
  }
  // Comes after the contract check, which may blank the coverage group, and before the system
  // check, which looks up coverage by that group.
  if (!coverage_choice(form, line, customer)) return 0;
  if (!system_number_check(line, order->mode, customer)) {
    *resume = place_of(fields, "temp_system_number");
    return 0;
  }
  unused_fields_blanked(line);
  const opdet_xstruct& ext = line->line_ext;
  putfield(form, "contract_number", ext.contract_number, "coverage_group", ext.coverage_group, "model_number",
           ext.model_number, "serial_number", ext.serial_number, 0);
  return 1;
}
