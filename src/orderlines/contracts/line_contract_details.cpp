// The contract fields of a line on its details form.
#include "src/orderlines/contracts/line_contract_details.h"

#include <cstdio>
#include <cstring>

#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/screen/forms.h"
#include "src/common/general_text.h"
#include "src/cyclor/oi/order_context.h"
#include "src/orderlines/contracts/line_contract_fields.h"

namespace {

// Shows a line's contract fields on the details form and gathers those the operator may enter.
// line_contract_details first settles whether the contract entry is open, because
// line_contract_entry picks the captions from that and the flag. The gathered fields point into
// the line's own buffers, so the line must stay in place while the form is being filled in.
// flag_in tests the contracted flag against a set of letters and rules out an empty flag first,
// since strchr would find the terminator.
bool flag_in(const line_ctx* line, const char* flags) {
  const char flag = line->line_ext.contracted[0];
  return flag != '\0' && std::strchr(flags, flag) != nullptr;
}

}  // namespace

void line_contract_entry(const line_ctx* line, const char* form) {
  // All six captions are cleared first, so that those of an earlier flag do not stay on the form.
  for (const char* caption : {"contract_number_:", "coverage_group_:", "temp_system_number_:", "main_component_:",
                              "model_number_:", "serial_number_:"})
    putfield(form, caption, "", 0);
  // While the entry is open the flag can still change, so every caption is shown.
  const bool open = line->contract_open != 0;
  if (flag_in(line, "ECS") || open) {
    putfield(form, "contract_number_:", fmsg("oe_contract_number_:", 0), 0);
    putfield(form, "coverage_group_:", fmsg("oe_coverage_group_:", 0), 0);
  }
  if (flag_in(line, "ES") || open) putfield(form, "temp_system_number_:", fmsg("oe_system_number_:", 0), 0);
  if (flag_in(line, "E") || open) putfield(form, "main_component_:", fmsg("oe_main_component_:", 0), 0);
  if (flag_in(line, "C") || open) {
    putfield(form, "model_number_:", fmsg("oe_model_number_:", 0), 0);
    putfield(form, "serial_number_:", fmsg("oe_serial_number_:", 0), 0);
  }
}

int line_contract_details(const char* form, const order_ctx* order, line_ctx* line,
                          std::vector<line_entry_field>* fields) {
  opdet_xstruct& ext = line->line_ext;
  // Kept for contract_number_check, which compares with it to see whether the operator changed the
  // contract.
  std::snprintf(line->contract_shown, sizeof line->contract_shown, "%s", ext.contract_number);
  char only[16];
  const int contracts = customer_contracts(order->header->customer, only);
  char count[16];
  std::snprintf(count, sizeof count, "(%d)", contracts);
  putfield(form, "no_of_contracts", count, "contract_details", fmsg("contract_details", 0), "contracted_:",
           fmsg("oe_contracted_:", 0), 0);
  const bool invoice_program = order->mode & order_mode::direct_invoice;
  // Has to be set before the flag field and the captions below, which both depend on it.
  if (flag_in(line, "EC") && !invoice_program) line->contract_open = 1;
  // Fields the caller had already gathered lie before this index and are left out of the count at
  // the end.
  const std::size_t first = fields->size();
  if (line->contract_open)
    fields->push_back({"contracted", ext.contracted, "U1"});
  else
    putfield(form, "contracted", ext.contracted, 0);
  line_contract_entry(line, form);
  if (flag_in(line, "ECS") || line->contract_open) {
    if (!invoice_program && contracts == 1 && blank_text(ext.contract_number, 15))
      std::snprintf(ext.contract_number, sizeof ext.contract_number, "%.15s", only);
    putfield(form, "contract_number", ext.contract_number, "coverage_group", ext.coverage_group, 0);
    // On an invoice the number is shown but cannot be entered.
    if (!(order->mode & order_mode::invoice)) fields->push_back({"contract_number", ext.contract_number, "S15"});
  }
  // A "C" line is kept out even while the entry is open; an open line with a blank flag gets both
  // fields.
  if ((flag_in(line, "ES") || line->contract_open) && !flag_in(line, "C")) {
    putfield(form, "temp_system_number", ext.temp_system_number, "main_component", ext.main_component, 0);
    if (!invoice_program) {
      fields->push_back({"temp_system_number", ext.temp_system_number, "S10"});
      fields->push_back({"main_component", ext.main_component, "Y1"});
    }
  }
  if (flag_in(line, "C")) putfield(form, "model_number", ext.model_number, "serial_number", ext.serial_number, 0);
  int on_form = 0;
  // Fields the form lacks stay in the list; they are just not counted.
  for (std::size_t i = first; i < fields->size(); ++i)
    if (FieldExistence(getprog(), form, (*fields)[i].name.c_str())) ++on_form;
  return on_form;
}
