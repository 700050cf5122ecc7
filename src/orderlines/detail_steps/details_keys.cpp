// The function keys of the line details form other than F1 and F9.
#include "src/orderlines/detail_steps/details_keys.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/contracts/browses/system_browses.h"
#include "src/cyclor/oi/lines/oi_line_show.h"
#include "src/cyclor/oi/lines/oi_line_units.h"
#include "src/cyclor/oi/oi_transaction_codes.h"
#include "src/cyclor/oi/order_context.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/number_series.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/orderlines/contracts/contract_sections.h"
#include "src/orderlines/detail_steps/details_prompts.h"
#include "src/orderlines/detail_steps/details_transport.h"
#include "src/orderlines/detail_steps/line_section_keys.h"
#include "src/orderlines/detail_steps/line_quantities.h"
#include "src/orderlines/detail_steps/line_unit_validate.h"
#include "src/orderlines/line_store/line_store_key.h"
#include "src/orderlines/line_checks/line_geocode.h"
#include "src/orderlines/product_steps/line_defaults.h"
#include "src/orderlines/upper_calls.h"
#include "src/pricing/nominal/narratives.h"
#include "src/pricing/units/unit_browse.h"
#include "src/pricing/vat/vat_code_browse.h"
#include "src/pricing/vat/vat_tables.h"
#include "src/purchasing/supplier_browse.h"
#include "src/purchasing/supplier_table.h"
#include "src/stock/rows/stock_key.h"
#include "src/tax/ec/details/ec_line_details.h"
#include "src/tax/excise/excise.h"
#include "src/tax/excise/excise_codes.h"
#include "src/tax/excise/excise_rows.h"

namespace {

// Carries out the function keys that neither leave nor accept the details form. details_key picks
// a handler by key; for a look-up, the field number is turned into a name through the session's
// list, which must be the one last bound to the screen. Handlers change the line in place through
// the shared details_session and show again much of what they touched, after which the step's loop
// rebuilds the list and reads the next key. A handler whose switches, order mode or line kind do
// not fit returns without acting.
std::string field_name(const details_session& s, int field) {
  return field >= 1 && field <= static_cast<int>(s.fields.size()) ? s.fields[field - 1].name : std::string();
}

// Gives 0 for a field that is not in the current list.
int number_of(const details_session& s, const char* name) { return details_field_number(s.fields, name); }

// A changed VAT code takes its supplementary code again.
void vat_code_changed(details_session& s, const char* before) {
  opdet_rec& l = s.line->line;
  // An unchanged code keeps the supplementary code, rate and amount already on the line.
  if (std::strncmp(before, l.vat_code, 3) == 0) return;
  line_supp_vat_code(&l);
  // With no supplementary code, the rate and amount of the former one would otherwise stay on the
  // line.
  if (blank_text(l.supp_vat_code, 3)) l.svat_amount = l.supp_vat_rate = 0;
  putfield(s.form, "vat_code", l.vat_code, "svat_code", l.supp_vat_code, 0);
}

void vat_lookup(details_session& s) {
  opdet_rec& l = s.line->line;
  // With DA0263 the entered field is the product tax indicator, so the pick goes there and the VAT
  // code is left alone.
  if (UsingDA0263()) {
    narrative_pick("005", s.line->line_ext.product_tax_ind, nullptr);
    return;
  }
  // Copied before the browse, since the choice overwrites the line's code and the comparison needs
  // the old one.
  char before[4];
  std::snprintf(before, sizeof before, "%.3s", l.vat_code);
  // The browse works on a row of its own, starting from the line's code. The line is written only
  // when a choice is made; otherwise vat_code_changed finds the same code and does nothing.
  cevat_rec row{};
  std::snprintf(row.vat_code, sizeof row.vat_code, "%.3s", l.vat_code);
  if (vat_code_browse(FileHandle(cevat_file, 1), &row, "", "", UsingDA0370() ? "R " : ""))
    set_row_text(l.vat_code, fit_text(row.vat_code, 3));
  vat_code_changed(s, before);
}

void unit_lookup(details_session& s) {
  if (!s.order->modules->stock || s.order->unit_mode == 0) return;
  if (!unit_browse(s.line->line.unit, 0)) return;
  // Runs before the two displays so that they show the line as validation left it. The result is
  // not used here.
  line_unit_validate(s.order, s.line, s.work, -1);
  oi_unit_screen_show(s.order, s.line);
  oi_line_value_show(s.order, s.line, s.work);
}

void supplier_lookup(details_session& s) {
  // Only an order flagged 'c' has a supplier field, and the browse also needs the PL_INSTAL key.
  if (ophead_back_to_back(*s.order->header) != 'c' || !SysKeyYes("PL_INSTAL", "10")) return;
  char code[9];
  // Pads or cuts to exactly 8 characters plus the terminator: "AB12" becomes "AB12" and four
  // blanks.
  std::snprintf(code, sizeof code, "%-8.8s", s.line->line.bundle_text);
  plsupp_rec row{};
  // The choice is taken from code, which the browse changes in place, and not from row.
  if (supplier_browse(FileHandle(plsupp_file, 1), code, "", 0, 0, "", 0, 0, &row))
    set_row_text(s.line->line.bundle_text, fit_text(code, 8));
}

// The contract fields in order entry: the contract number chooses among
// the customer's covered equipment; the system of a line contracted "S" is
// looked up by system or by serial number.
bool contract_lookup(details_session& s, const std::string& name) {
  // False means the field was not dealt with here and lookup goes on to its other names. True
  // means it was, even when the browse was refused.
  if (!RBInstalled() || !(s.order->mode & order_mode::sales_order)) return false;
  opdet_xstruct& ext = s.line->line_ext;
  if (name == "contract_number") {
    coverage_choice_always(s.line, s.order->header->customer);
  } else if (name == "temp_system_number") {
    // Only a line contracted 'S' may choose a system. The refusal returns true so that no other
    // look-up is tried.
    if (ext.contracted[0] != 'S') {
      fpopmsg("cannot_browse_system", 0);
      return true;
    }
    system_browse_choose(ext.temp_system_number);
  } else {
    return false;
  }
  // Reached after either choice; all three fields are shown again, as they belong to one contract.
  putfield(s.form, "contract_number", ext.contract_number, "coverage_group", ext.coverage_group,
           "temp_system_number", ext.temp_system_number, 0);
  return true;
}

void lookup(details_session& s, int field) {
  opdet_rec& l = s.line->line;
  opdet_xstruct& ext = s.line->line_ext;
  const std::string name = field_name(s, field);
  if (contract_lookup(s, name)) return;
  // rfind from position 0 tests for a prefix, so the three transaction codes share this branch.
  // With the codes at fields 5 to 7, a look-up on the second passes 5, 7 and 6.
  if (name.rfind("tran_code", 0) == 0) {
    oi_tran_code_pick(s.order->header, &l, number_of(s, "tran_code1"), number_of(s, "tran_code3"), 0, field, 0,
                      s.order->tranco_kinds);
  } else if (name == "package") {
    char description[61] = {};
    // The description is put only after a choice, so leaving the pick keeps the one on the form.
    if (narrative_pick("019", l.package_code, description)) putfield(s.form, "package_desc", description, 0);
  } else if (name == "unit") {
    unit_lookup(s);
  } else if (name == "order_type") {
    narrative_pick("064", ext.order_type, nullptr);
  } else if (name == "vat_code" || name == "product_tax_ind") {
    vat_lookup(s);
  } else if (name == "supplier_code") {
    supplier_lookup(s);
  } else if (name == "section") {
    line_section_lookup(s.order, s.line);
  } else if (name == "excise_code") {
    excise_code_browse(FileHandle(ceexcod_file, 1), ext.excise_code);
  } else if (name == "use_code") {
    use_code_browse(FileHandle(ceusecod_file, 1), ext.use_code);
  } else if (name == "cust_rtn_code") {
    char description[61] = {};
    if (narrative_pick("070", ext.return_reason, description)) putfield(s.form, "cust_rtn_desc", description, 0);
  }
}

// F3: the order's next section code, then its section screen.
void next_section(details_session& s) {
  if (!UsingDA0277() || opdet_bundle_component(s.line->line)) return;
  // The new code has to be on the line before the section screen opens on it.
  line_next_section(s.order, s.line);
  details_section_screen(s);
}

// F7: the units of the line, and its quantity entered in another unit.
void units(details_session& s) {
  order_ctx& order = *s.order;
  line_ctx& line = *s.line;
  const bool no_quantity = number_of(s, "quantity") == 0 && number_of(s, "despatch_quantity") == 0;
  if (no_quantity && (order.mode & (order_mode::allocates | order_mode::pick_confirm))) return;
  if (!oi_line_units(&order, &line, s.work)) return;
  opdet_rec& l = line.line;
  price_text_block& texts = line_price_texts(line);
  // The same text the quantity field is bound to: qty[1] in a direct invoice, qty[0] elsewhere.
  char* quantity_text = (order.mode & order_mode::direct_invoice) ? texts.qty[1] : texts.qty[0];
  double quantity = std::strtod(quantity_text, nullptr);
  // Lines with serial indicator 'S' are counted in whole units, so no decimals are allowed.
  const int decimals = l.serial_ind[0] == 'S' ? 0 : order.currency->qty2_decimals;
  // The operator is a single character in the row; the unit routines are given it as a terminated
  // string.
  const char op[2] = {l.conv_operator[0], '\0'};
  const char* entered = nullptr;
  // The first case that fits wins. A negative unit mode changes only the number, while the other
  // two also return the quantity as text. When none fits, entered stays null and the quantity is
  // as it was read.
  if (order.unit_mode < 0 && line.unit_details) {
    orderlines_upper_calls().op_selling_units(&s.work->row, &quantity, decimals);
  } else if (SysKeyYes("OPALTUNIT", "10") && UsingProject("DA0326")) {
    entered = orderlines_upper_calls().op_mult_units(&s.work->row, &quantity, l.unit, l.conv_factor, op,
                                                     order.currency->qty_decimals, decimals, s.work->unit_check[1]);
  } else if (order.unit_mode > 0 && line.unit_details) {
    fkeys(fmsg("f1_f8_f9", 0), 0);
    entered = orderlines_upper_calls().stock_qty_entry(&s.work->row, &quantity, l.unit, l.conv_factor, op,
                                                       order.currency->qty_decimals, decimals, s.work->unit_check[1]);
  }
  // The key is global and tells how the last screen ended. Unless it was accept, the typed
  // quantity stays as it was.
  if (*Getfnkey() != fkey::accept) return;
  // Returned text is preferred to the number. The size is taken from qty[0] because quantity_text
  // is a pointer and its sizeof would be the pointer's; both texts are elements of one array.
  // Without text, 12.5 at two decimals is written as 12.50, right-aligned in 20 characters.
  if (entered)
    std::snprintf(quantity_text, sizeof texts.qty[0], "%.29s", entered);
  else
    std::snprintf(quantity_text, sizeof texts.qty[0], "%20.*f", decimals, quantity);
}

// F4 (order entry, a stock line, stock installed and its table open): with
// the unit and quantity valid, the multiple-unit screen again and the kit
// availability of the product for the ordered quantity in stock units.
void kit_availability(details_session& s) {
  order_ctx& order = *s.order;
  line_ctx& line = *s.line;
  // The null tests on modules and files come before their members are read, so keep this order.
  if (!(order.mode & order_mode::sales_order) || !opdet_stock(line.line) || !order.modules ||
      !order.modules->stock || !order.files || order.files->stock < 0)
    return;
  if (order.unit_mode >= 1 && !line_unit_validate(&order, &line, s.work, -1)) return;
  // The enquiry below is given the line's qty_ordered and not the typed text, so the quantity must
  // pass validation first.
  if (!order_quantity_validate(&order, &line, s.work)) return;
  oi_unit_screen_show(&order, &line);
  // The key holds 2 characters of warehouse, 20 of product and the terminator.
  char key[23], quantity[32];
  set_stock_key(key, line.line.warehouse, line.line.product);
  // Uses qty_decimals, not the qty2_decimals of the entered quantity: 12.5 at two decimals is
  // passed as "12.50".
  std::snprintf(quantity, sizeof quantity, "%.*f", order.currency->qty_decimals, line.line.qty_ordered);
  const char* program = (order.mode & order_mode::pick_confirm) ? "pick_confirmation" : "order_entry";
  orderlines_upper_calls().trial_kit_enquiry("op", program, key, quantity);
}

// F8 (order entry, a stock line, stock installed): the stock roll of the
// product, the version the system keys choose. The roll has a form of the
// same name as the details form, so the details form is closed while it
// runs and made ready again after it, the labels typed kept.
void stock_roll(details_session& s) {
  order_ctx& order = *s.order;
  opdet_rec& l = s.line->line;
  if (!(order.mode & order_mode::sales_order) || !opdet_stock(l) || !order.modules || !order.modules->stock) return;
  char key[23];
  set_stock_key(key, l.warehouse, l.product);
  char labels[sizeof l.label_qty];
  // Preparing the form again reloads the label quantity from the form's initial value for a new
  // line or a comment, which would lose what was typed. The copy must be taken before that and put
  // back after it.
  std::memcpy(labels, l.label_qty, sizeof labels);
  closform(s.form);
  const char* program = (order.mode & order_mode::pick_confirm) ? "pick_confirmation" : "order_entry";
  orderlines_upper_calls().stock_roll("op", program, key);
  // Called directly, without looking at details_prepared: that flag is still set although the form
  // has just been closed.
  line_details_prompts(&order, s.line, s.work);
  std::memcpy(l.label_qty, labels, sizeof labels);
}

// F6: the next contract number of the contract series.
void next_contract(details_session& s) {
  if (!RBInstalled()) return;
  // Room for 15 characters and the terminator. If the series gives no number, the line keeps the
  // contract number it has; otherwise the number is padded with blanks to 15 and replaces it.
  char number[16] = {};
  if (NextFormatSeqKey("RBLASTCONT", "RBFORMCONT", number, 15))
    std::snprintf(s.line->line_ext.contract_number, sizeof s.line->line_ext.contract_number, "%-15.15s", number);
}

// F14: the EC trade details of the line.
void ec_details(details_session& s) {
  // Pick confirmation reaches these details only with DA0514.
  if ((s.order->mode & order_mode::pick_confirm) && !UsingDA0514()) return;
  opdet_rec& l = s.line->line;
  const bool product = opdet_stock(l);
  // A stock line is identified by warehouse and product, another line by product alone; the 4 or 3
  // passed below goes with that choice.
  const std::string item = product ? fit_text(l.warehouse, 2) + fit_text(l.product, 20) : fit_text(l.product, 20);
  // A new line's row under the key its store gives it.
  const std::string key = line_store_key_of(*s.order, *s.line);
  ec_detail_update(key.c_str(), s.order->header->customer, item.c_str(), product ? 4 : 3, l.vat_code,
                   ec_kind::order_line, 0, s.order->currency->value_decimals, s.order->currency->local_decimals,
                   s.order->rate->rate, l.weight, 0, 0, "", 0, "");
}

}  // namespace

void details_section_screen(details_session& s) {
  // The component test stands here because F10 comes straight from the key switch, without the
  // tests F3 makes.
  if (!opdet_bundle_component(s.line->line)) line_section_screen(s.order, s.line);
}

void details_key(details_session& s, int key, int field) {
  // The field number matters only to the look-up. A key without a case changes nothing, and the
  // step simply reads again.
  switch (key) {
    case fkey::lookup: lookup(s, field); break;
    case fkey::f3: next_section(s); break;
    case fkey::f4: kit_availability(s); break;
    case fkey::f6: next_contract(s); break;
    case fkey::f7: units(s); break;
    case fkey::f8: stock_roll(s); break;
    case fkey::f10: details_section_screen(s); break;
    case fkey::f11:
    case fkey::f12:
      // Both geocode keys work only on a service line with DA0263. F11 takes the default from the
      // order's extension and F12 lets the operator choose; either way the result is shown again.
      if (UsingDA0263() && opdet_service(s.line->line)) {
        if (key == fkey::f11)
          line_geocode_default(&s.line->line_ext, s.order->header_ext);
        else
          line_geocode_choose(&s.line->line_ext);
        putfield(s.form, "geocode", s.line->line_ext.ship_from, "in_city_ind", s.line->line_ext.ship_from_ici, 0);
      }
      break;
    case fkey::f13: details_transport_plan(s.order, s.line); break;
    case fkey::f14: ec_details(s); break;
    default: break;
  }
}
