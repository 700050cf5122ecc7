// The line details form made ready for a line.
#include "src/orderlines/detail_steps/details_prompts.h"

#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/screen/forms.h"
#include "src/cyclor/oi/lines/oi_line_show.h"
#include "src/cyclor/oi/lines/oi_line_units.h"
#include "src/cyclor/oi/order_context.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/orderlines/detail_steps/details_transport.h"
#include "src/orderlines/value_step/value_surcharge.h"

namespace {

// Makes the details form ready for a line: opens it, puts the captions that the order, line and
// switches call for, shows the line's values and records that this was done. The form has to be
// open before anything is put on it, so line_details_prompts opens it first and then runs the
// three helpers. Many of the conditions repeat those by which details_fields adds the matching
// field, so a change to one usually needs the same change in the other. label_prompts also writes
// to the line.
void quantity_prompts(const order_ctx& order, const line_ctx& line, const char* form) {
  const char back_to_back = ophead_back_to_back(*order.header);
  if ((order.mode & order_mode::allocates) && order.back_orders == -1 && back_to_back != 'y' && back_to_back != 'c') {
    putfield(form, "all_qty_prompt", fmsg("allocated_qty", 0), 0);
    // Nested here because the back-order pick quantity is entered only beside an allocation.
    if (UsingProject("DA0609") && std::strcmp(SysKeyValue("OPBACKPICK", "10"), "LINES") == 0)
      putfield(form, "bo_pick_qty_prompt", fmsg("bo_pick_qty", 0), 0);
  }
  if (line.ordered_qty_kept == -1) putfield(form, "reqd_qty_prompt", fmsg("required_qty", "", "", 0), 0);
}

void label_prompts(const order_ctx& order, line_ctx& line, const char* form) {
  putfield(form, "no_of_labels_msg", fmsg("no_of_labels_msg", 0), 0);
  // The same cost method test, 'L' or 'F', decides whether details_fields adds the label type.
  if (order.cost_method && (order.cost_method[0] == 'L' || order.cost_method[0] == 'F'))
    putfield(form, "label_type_msg", fmsg("label_type_msg", 0), 0);
  // A new line or a comment starts with the form's initial label quantity; an existing line, with
  // reading at -1, keeps its own. Any caller that prepares the form a second time has to save the
  // typed labels, as stock_roll does.
  if (line.reading != -1 || opdet_comment(line.line))
    getinitval(form, "no_of_labels", line.line.label_qty, sizeof line.line.label_qty);
}

// The captions of the price figures and of the optional fields, each put
// when its field is in use.
void field_prompts(const order_ctx& order, const line_ctx& line, const char* form) {
  // The names and texts go in pairs and the list is closed by 0; without that the call would read
  // past its arguments.
  putfield(form, "list_price_prompt", fmsg("list_price_prompt", 0), "discount_prompt", fmsg("discount_prompt", 0),
           "discprice_prompt", fmsg("discprice_prompt", 0), "nett_value_prompt", fmsg("nett_value_prompt", 0), 0);
  if (OPPartRelease()) putfield(form, "partial_rel_prompt", fmsg("partial_rel_prompt", 0), 0);
  if (UsingDA0263())
    putfield(form, "in_city_msg", fmsg("in_city_msg", 0), "geocode_msg", fmsg("geocode_msg", 0), 0);
  if (LegalPaperMode()) {
    // The line's legal-paper row holds the "a" code only.
    const std::string a_code(line.line_lp.row.icms_a_code, strnlen(line.line_lp.row.icms_a_code, 1));
    // The length is capped at 1 because the row's text may run on without a terminator: "1"
    // followed by other characters gives "1", and an empty code gives an empty text.
    putfield(form, "icms_a_b_msg", fmsg("icms_a_b_msg", 0), "icms_a_code", a_code.c_str(), 0);
    if (opdet_stock(line.line)) putfield(form, "no_in_package_msg", fmsg("no_in_package_msg", 0), 0);
  }
  if ((UsingDA0476() && !(order.mode & order_mode::credit_note)) || UsingDA0263())
    putfield(form, "order_type_p", fmsg("order_type_p", 0), 0);
  if (line_transport_planning(order)) putfield(form, "tplan_prompt", fmsg("tplan_prompt", 0), 0);
  const bool order_document = (order.mode & (order_mode::allocates | order_mode::standard_order)) != 0;
  if (order_document && SysKeyYes("OPSHIPDATE", "10")) putfield(form, "crsd_msg", fmsg("crsd", 0), 0);
  if (order_document && ophead_back_to_back(*order.header) == 'c')
    putfield(form, "supplier_msg", fmsg("supplier", 0), 0);
  if (UsingProject("DA0611") || UsingDA0263()) {
    putfield(form, "update_stock_msg", fmsg("update_stock_msg", 0), 0);
    // Only credit notes have a return reason field, so its caption is narrower than that of the
    // stock update.
    if (order.mode & order_mode::credit_note)
      putfield(form, "cust_rtn_code_msg", fmsg("cust_return_prompt", 0), 0);
  }
}

}  // namespace

void line_details_prompts(order_ctx* order, line_ctx* line, stock_context* work) {
  const char* form = oi_details_form(line);
  openform(form);
  // The multiple-unit screen comes after the form is opened and only for a line with two units.
  if (line->two_units) oi_mult_unit_screen(order, line);
  putfield(form, "tran_code1_prompt", fmsg("detail_tran_1", 0), "tran_code2_prompt", fmsg("detail_tran_2", 0),
           "tran_code3_prompt", fmsg("detail_tran_3", 0), 0);
  if (UsingDA0263()) putfield(form, "order_type_msg", fmsg("order_type_msg", 0), 0);
  if (order->unit_mode > 0) putfield(form, "per", fmsg("per", 0), 0);
  quantity_prompts(*order, *line, form);
  label_prompts(*order, *line, form);
  field_prompts(*order, *line, form);
  if (order->sections) putfield(form, "section_prompt", fmsg("section", 0), 0);
  if (UsingDA0690()) line_surcharge_prompts(order, line, form);
  // Values are shown after the captions and after label_prompts has set the label quantity.
  oi_line_value_show(order, line, work);
  // The step tests this flag and, once it is set, shows only the values instead of preparing the
  // form again.
  work->details_prepared = 1;
}
