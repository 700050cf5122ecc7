// The fields of the line details form.
#include "src/orderlines/detail_steps/details_fields.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "src/common/general_text.h"
#include "src/cyclor/oi/lines/oi_line_show.h"
#include "src/cyclor/oi/order_context.h"
#include "src/orderlines/detail_steps/line_quantities.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/nominal/narratives.h"

namespace {

// Builds the ordered list of fields the operator passes through on the details form and hands it
// to the screen's input. details_fields starts with the quantity fields and adds the others by
// switch, order mode and line kind. An entry's position plus one is its field number, which
// bind_details_fields gives the screen and details_field_number finds again. Entries point
// straight into the line, its extension and the details_texts, so these must outlive the list.
// Building it also has effects: some blank values get defaults and shown values are put on the
// form.
bool stock_kind(int kind) { return (kind & 0x02) != 0; }

bool order_document(const order_ctx& order) {
  return (order.mode & (order_mode::allocates | order_mode::standard_order)) != 0;
}

bool back_to_back_order(const order_ctx& order) {
  // Both flags hold the make-to-order field to display; 'c' alone also brings in the supplier
  // field.
  const char flag = ophead_back_to_back(*order.header);
  return flag == 'y' || flag == 'c';
}

// The format of a field only shown: "-" before its own.
const char* shown_format(const char* format) {
  // The list keeps bare pointers to its formats, so the text must outlive this call. A std::set
  // never moves its elements, and inserting a format a second time returns the one already there:
  // "S10" gives the same "-S10" each time.
  static std::set<std::string> formats;
  return formats.insert(std::string("-") + format).first->c_str();
}

// An entered field, or one only shown.
void add(std::vector<line_entry_field>* fields, const char* name, char* buffer, const char* format, bool shown) {
  fields->push_back({name, buffer, shown ? shown_format(format) : format});
}

const char* quantity_format(order_ctx* order) {
  currency_ctx& currency = *order->currency;
  // Built on first use and then kept in the currency context. The pointer returned is into that
  // context, which therefore has to outlast the field list.
  if (currency.qty2_field[0] == '\0') oi_field_format(currency.qty2_field, currency.qty2_decimals);
  return currency.qty2_field;
}

void tax_fields(const char* form, order_ctx* order, line_ctx* line, std::vector<line_entry_field>* fields) {
  opdet_rec& l = line->line;
  opdet_xstruct& ext = line->line_ext;
  // Entry of the tax fields hangs on vat_amend being -1. With DA0263 the operator then enters the
  // product tax indicator and the VAT code is only shown; without it the VAT code itself is
  // entered.
  const bool vat_entry = order->vat_amend == -1;
  if (UsingDA0263()) {
    if (vat_entry) add(fields, "product_tax_ind", ext.product_tax_ind, "S10", false);
    putfield(form, "product_tax_ind", ext.product_tax_ind, "geocode", ext.ship_from, "in_city_ind",
             ext.ship_from_ici, 0);
  } else if (vat_entry) {
    add(fields, "vat_code", l.vat_code, "S3", false);
  }
  // Shows the VAT code in the cases where the branches above did not add it as an entered field.
  if (UsingDA0263() || !vat_entry) putfield(form, "vat_code", l.vat_code, "svat_code", l.supp_vat_code, 0);
  if (LegalPaperIndia()) {
    add(fields, "excise_code", ext.excise_code, "S3", false);
    add(fields, "use_code", ext.use_code, "S10", false);
  }
}

void order_fields(order_ctx* order, line_ctx* line, int kind, std::vector<line_entry_field>* fields) {
  opdet_rec& l = line->line;
  opdet_xstruct& ext = line->line_ext;
  const bool component = opdet_bundle_component(l);
  // Credit notes leave the order type out unless DA0263 is on. field_prompts puts the caption
  // under the same condition, so change the two together.
  if ((UsingDA0476() && !(order->mode & order_mode::credit_note)) || UsingDA0263()) {
    // A line without an order type takes the order's.
    if (blank_text(ext.order_type, 10)) set_row_text(ext.order_type, row_text(order->header_ext->order_type));
    add(fields, "order_type", ext.order_type, "S10", false);
  }
  const char transport = order->header_ext->planning_level[0];
  if (UsingDA0746() && UsingDA0820() && (order->mode & order_mode::sales_order) && stock_kind(kind) &&
      (transport == '0' || transport == '1')) {
    // The list is rebuilt before each input, so a flag the operator blanks comes back as "Y" on
    // the next pass.
    if (ext.planning_required[0] == '\0' || ext.planning_required[0] == ' ') set_row_text(ext.planning_required, "Y");
    add(fields, "tplan_flag", ext.planning_required, "Y1", false);
  }
  const bool labels = (order->mode & order_mode::invoice) || order_document(*order);
  if (labels && stock_kind(kind)) {
    add(fields, "no_of_labels", l.label_qty, "N5", false);
    if (order->cost_method && (order->cost_method[0] == 'L' || order->cost_method[0] == 'F'))
      add(fields, "label_type", l.load_mark, "U1", false);
  }
  if (order_document(*order) && stock_kind(kind)) {
    // The date can be typed only on a line that is no component and whose order has a planning
    // level other than '0'. Level '1' gives "D8", level '0' gives "-D8".
    if (SysKeyYes("OPSHIPDATE", "10")) add(fields, "crsd", l.crsd, "D8", component || transport == '0');
    // The supplier code is held in bundle_text, the same place supplier_lookup reads and fills.
    if (ophead_back_to_back(*order->header) == 'c') add(fields, "supplier_code", l.bundle_text, "S8", component);
  }
}

}  // namespace

void line_quantity_fields(std::vector<line_entry_field>* fields, order_ctx* order, line_ctx* line, int show_only,
                          unsigned mode, int kind) {
  price_text_block& texts = line_price_texts(*line);
  const char* format = quantity_format(order);
  const bool component = show_only || opdet_bundle_component(line->line);
  // The despatch quantity uses the second text, qty[1], which otherwise holds the allocation.
  // Returning here keeps both fields from being bound to one buffer.
  if (mode & order_mode::direct_invoice) {
    add(fields, "despatch_quantity", texts.qty[1], format, component);
    return;
  }
  add(fields, "quantity", texts.qty[0], format, component);
  // A stock line enters an allocation only when the order's back-to-back flag is 'n'; a line of
  // another kind enters one whatever the flag.
  const bool allocation = (mode & order_mode::allocates) && order->back_orders == -1 &&
                          (!stock_kind(kind) || ophead_back_to_back(*order->header) == 'n');
  if (!allocation) return;
  // Asked for only while the text is empty, so an allocation already typed survives the rebuilding
  // of the list after each key.
  if (texts.qty[1][0] == '\0') getinitval(oi_details_form(line), "all_quantity", texts.qty[1], sizeof texts.qty[1]);
  const bool shown = component || (UsingDA0282() && order->header->status[0] == '6');
  add(fields, "all_quantity", texts.qty[1], format, shown);
  if (back_order_pick_lines()) add(fields, "bo_pick_qty", line->bo_pick_qty, format, shown);
}

std::vector<line_entry_field> details_fields(const char* form, order_ctx* order, line_ctx* line, int kind,
                                             details_texts* texts) {
  // The order of the adds fixes the field numbers. In a direct invoice without legal-paper mode,
  // despatch_quantity is 1, long_desc 2, description 3, dwo_make 4 and the transaction codes 5 to
  // 7. Keep those three together, as their look-up is given the first and last numbers as a range.
  std::vector<line_entry_field> fields;
  opdet_rec& l = line->line;
  opdet_xstruct& ext = line->line_ext;
  const bool component = opdet_bundle_component(l);
  line_quantity_fields(&fields, order, line, 0, order->mode, kind);
  add(&fields, "long_desc", l.description2, "S40", false);
  add(&fields, "description", l.description, "S20", false);
  if (LegalPaperMode() && stock_kind(kind)) add(&fields, "no_in_package", texts->number_in_pack, "N15", false);
  // In a back-to-back order the step sets this to "N" after each input, so it is shown without
  // entry.
  add(&fields, "dwo_make", l.dt_make_wo, "S1", back_to_back_order(*order));
  add(&fields, "tran_code1", l.analysis_code_1, "S10", false);
  add(&fields, "tran_code2", l.analysis_code_2, "S10", false);
  add(&fields, "tran_code3", l.analysis_code_3, "S10", false);
  // A component has no unit field unless it is itself a bundle.
  if (!component || opdet_bundle(l)) add(&fields, "unit", l.unit, "S6", false);
  if (OPPartRelease()) {
    // Entered in order entry only, where F9 checks it.
    const bool entered = (order->mode & order_mode::sales_order) &&
                         ((order->header_ext->partial_release[0] == 'Y' && !component) || UsingDA0683());
    if (entered) {
      add(&fields, "partial_rel_flag", ext.partial_release, "S1", false);
    } else {
      // When the flag is not entered, the order's value overwrites the line's on each pass, so the
      // two cannot drift apart.
      set_row_text(ext.partial_release, row_text(order->header_ext->partial_release));
      putfield(form, "partial_rel_flag", ext.partial_release, 0);
    }
  }
  tax_fields(form, order, line, &fields);
  order_fields(order, line, kind, &fields);
  add(&fields, "package", l.package_code, narrative_format("019"), false);
  if (RBInstalled()) line_contract_details(form, order, line, &fields);
  const bool returns = UsingProject("DA0611") || UsingDA0263();
  if (returns && stock_kind(kind) && (order->mode & (order_mode::credits_invoice | order_mode::names_document)))
    add(&fields, "update_stock", ext.update_stk, "S1", false);
  if (returns && stock_kind(kind) && (order->mode & order_mode::credit_note))
    add(&fields, "cust_rtn_code", ext.return_reason, narrative_format("070"), false);
  if (order->sections) add(&fields, "section", line->section, "S10", component);
  return fields;
}

int bind_details_fields(const std::vector<line_entry_field>& fields) {
  // Numbers are raised before use, so the first entry is field 1. The screen is handed the list's
  // own name pointers, so leave the list unchanged until the input has ended.
  int number = 0;
  for (const line_entry_field& field : fields)
    AccessScreen(bindkind::input, nullptr, nullptr, ++number, field.name.c_str(), 0, field.buffer, field.format, 0,
                 0);
  return number;
}

int details_field_number(const std::vector<line_entry_field>& fields, const char* name) {
  // Compares whole names and returns the first match: a name held at index 2 gives 3. As no field
  // is numbered 0, callers can use the result as a yes or no.
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (fields[i].name == name) return static_cast<int>(i) + 1;
  return 0;
}
