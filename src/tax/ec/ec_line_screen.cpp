// The form of a document line's EC details: labels, fields, display, edit
// steps, checks, look-ups and the copy of the goods for processing.
#include "src/tax/ec/ec_line_screen.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <optional>

#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/pricing/vat/vat_code_browse.h"
#include "src/pricing/vat/vat_codes.h"
#include "src/tax/ec/ec_gfp.h"
#include "src/tax/ec/ec_item_states.h"
#include "src/tax/ec/ec_row_access.h"
#include "src/tax/ec/ec_screen.h"
#include "src/tax/ec/ec_states.h"
#include "src/tax/ec/ec_trade.h"

namespace {

// Runs the entry or display of a document line's EC details. ec_detail_screen builds one
// ec_line_form that the other functions share, turns its numbers into text, binds the input fields
// and repeats ec_detail_edit_step until the user leaves or a checked line is written. Weight,
// units and process value are edited as text and reach the row in ec_detail_validate, so that
// check must come before the save. Invoice lines have two fields in one element of an array form;
// other lines use the full form.
constexpr const char* line_form = "ec_transaction_det";
constexpr const char* invoice_form = "ec_sl_inv_detail";

bool is_purchase(const ec_line_form& form) { return form.request.line_kind == ec_kind::purchase_invoice_line; }
bool is_invoice(const ec_line_form& form) { return form.request.line_kind == ec_kind::invoice_line; }

// Fills the edit buffers and the matching input formats from the same decimals, so text and format
// agree. With 3 decimals a weight of 12.5 becomes "12.500" right-aligned in 13 characters, and its
// format is "N13.3".
void set_texts(ec_line_form& form) {
  const int kg = ec_kg_decimals(), su = ec_su_decimals();
  std::snprintf(form.weight_text, sizeof form.weight_text, "%13.*f", kg, form.row.weight);
  std::snprintf(form.units_text, sizeof form.units_text, "%13.*f", su, form.row.supp_units);
  std::snprintf(form.value_text, sizeof form.value_text, "%20.*f", form.request.value_decimals,
                form.row.process_value);
  std::snprintf(form.weight_format, sizeof form.weight_format, "N13.%1d", kg);
  std::snprintf(form.units_format, sizeof form.units_format, "N13.%1d", su);
  std::snprintf(form.value_format, sizeof form.value_format, "N20.%d", form.request.value_decimals);
}

// Declares one field of the input list; its number.
int declare(ec_line_form& form, const char* name, char* buffer, const char* format) {
  // The list holds pointers to the buffers and formats, not their contents. The form must stay in
  // place while the list is in use, and a later change to a buffer is seen at the next input.
  form.input.push_back(screen_detail::to_arg(name));
  if (is_invoice(form)) form.input.push_back(screen_detail::to_arg(form.element));
  form.input.push_back(screen_detail::to_arg(buffer));
  form.input.push_back(screen_detail::to_arg(format));
  // A field takes three entries, or four on an invoice, where the array element is added. After
  // the third field of a full form the list holds 9 entries, and 9 / 3 gives field number 3.
  return static_cast<int>(form.input.size() / (is_invoice(form) ? 4 : 3));
}

// A number text checked with the decimals; false when it is not one.
bool number_of(const char* text, int decimals, double& value) {
  value = 0;
  return numchk(text, &value, decimals) >= 0;
}

// A failed check: its pop-up (none when the check showed its own) and the
// field the input starts again at; 0.
int refuse(ec_line_form& form, const char* message, int field) {
  if (message) fpopmsg(message, 0);
  form.start = field;
  return 0;
}

// Purchase lines also carry the process value in base currency, worked out just before writing.
// Other lines are written with that field as it stands.
void save_line(ec_line_form& form) {
  if (is_purchase(form)) {
    // A rate of 0 counts as 1, which avoids dividing by zero and leaves the amount unconverted.
    const double rate = form.request.exchange_rate == 0 ? 1 : form.request.exchange_rate;
    // With DA0659 the current conversion settings do the work; otherwise the value is divided by
    // the rate, so 150 at a rate of 1.5 gives 100, rounded to the base decimals.
    form.row.process_value_base = UsingDA0659()
                                      ? currency_convert(form.row.process_value, &current_conversion, -1)
                                      : vemoround(form.row.process_value / rate, form.request.base_decimals, 0);
  }
  // A line that was read from the table is rewritten, a new one is added.
  ec_detail_write(&form.row, form.stored ? "R" : "W", form.request.line_kind, form.table, 1);
}

}  // namespace

const char* ec_our_state_label(int line_kind, int arrival) {
  return fmsg(line_kind == ec_kind::order_line && !arrival ? "despatch_state__:" : "arrival_state__:", 0);
}

// Sets the labels that depend on the line. Purchase lines show a despatch state and a VAT code
// where other lines show the process indicator, matching the fields that ec_detail_fields
// declares.
void ec_detail_form_setup(int line_kind, int arrival) {
  putfield(line_form, "our_ssd_state_msg", ec_our_state_label(line_kind, arrival), "EC_process_val_msg",
           fmsg(ec_extra_value_kind() == 2 ? "statistical_adj_:" : "process_val_:", 0), 0);
  if (line_kind == ec_kind::purchase_invoice_line)
    putfield(line_form, "client_ssd_msg", fmsg("despatch_state__:", 0), "EC_vat_code_msg", fmsg("vat_code_:", 0), 0);
  else
    putfield(line_form, "EC_process_ind_msg", fmsg("process_ind_:", 0), 0);
}

void ec_detail_fields(ec_line_form& form) {
  opdete_rec& row = form.row;
  ec_line_fields& n = form.numbers;
  // Numbers are cleared first, so a field that is not declared for this line keeps 0. Code that
  // compares field numbers relies on this and must rule out 0 itself.
  n = ec_line_fields{};
  form.input.clear();
  // Numbers follow the order of these calls, so moving one renumbers the fields after it. On a
  // purchase line our state is field 4, on an order line it is field 3.
  n.stat_ind = declare(form, "EC_stat_ind", row.stat_ind, "S1");
  if (is_purchase(form)) {
    n.vat_code = declare(form, "EC_vat_code", form.vat_code, "S3");
    n.client_ssd_state = declare(form, "EC_client_ssd_state", row.client_ssd_state, "S3");
  } else {
    n.process_ind = declare(form, "EC_process_ind", row.process_ind, "U1");
  }
  // An invoice line ends with fields 1 and 2; the numbers of the fields below stay 0.
  if (is_invoice(form)) return;
  n.our_ssd_state = declare(form, "EC_our_ssd_state", row.our_ssd_state, "S3");
  n.commodity_code = declare(form, "commodity_code", row.commodity_code, "S12");
  n.weight = declare(form, "weight", form.weight_text, form.weight_format);
  n.units = declare(form, "supplementary_units", form.units_text, form.units_format);
  n.deliv_terms = declare(form, "EC_delivery_terms", row.deliv_terms, "S3");
  n.nat_of_tranac = declare(form, "EC_nat_of_tranac", row.nat_of_tranac, "S2");
  n.mode_of_transp = declare(form, "EC_mode_of_transp", row.mode_of_transp, "S1");
  n.country_of_origin = declare(form, "country_of_origin", row.country_of_origin, "S3");
  n.process_value = declare(form, "EC_process_value", form.value_text, form.value_format);
  n.gfp_warehouse = declare(form, "goods_for_proc_wh", row.gfp_warehouse, "S2");
  n.gfp_item = declare(form, "goods_for_proc_item", row.gfp_item, "S20");
}

// Shows the line without input and waits for a key. The weight, units and value come from the text
// buffers, so set_texts must have run before.
void ec_detail_show(ec_line_form& form) {
  const opdete_rec& row = form.row;
  if (is_invoice(form)) {
    putarray(invoice_form, "EC_stat_ind", form.element, row.stat_ind, "EC_process_ind", form.element, row.process_ind,
             0);
  } else {
    char our_state[4] = {};
    // The row's own state counts once its item details are marked as filled; until then the state
    // is looked up from the item, for display alone, and the row is not changed.
    if (row.item_filled[0] == '1')
      ec_set(our_state, ec_text(row.our_ssd_state));
    else
      ec_item_state(our_state, form.request.item_key, form.request.item_kind);
    putfield(line_form, "EC_stat_ind", row.stat_ind, "EC_our_ssd_state", our_state, "EC_delivery_terms",
             row.deliv_terms, "EC_nat_of_tranac", row.nat_of_tranac, "EC_mode_of_transp", row.mode_of_transp,
             "EC_process_value", form.value_text, "weight", form.weight_text, "supplementary_units", form.units_text,
             "commodity_code", row.commodity_code, "country_of_origin", row.country_of_origin, "goods_for_proc_wh",
             row.gfp_warehouse, "goods_for_proc_item", row.gfp_item, 0);
    if (is_purchase(form))
      putfield(line_form, "EC_client_ssd_state", row.client_ssd_state, "EC_vat_code", form.vat_code, 0);
    else
      putfield(line_form, "EC_process_ind", row.process_ind, 0);
  }
  ec_legend(line_form, "");
  WRecordSourceLocation("GETKEY", "ec_detail_show", __LINE__);
  getkey(1);
}

// Moves the edited numbers into the row and stops at the first field that fails, returning 0 with
// the input set to restart there. Numbers that passed before the failure are already in the row,
// and a later attempt parses them again from the text.
int ec_detail_validate(ec_line_form& form) {
  opdete_rec& row = form.row;
  const ec_line_fields& n = form.numbers;
  const int kind = form.request.line_kind;
  // An invoice line has none of these fields on its form, so its numbers and goods are not checked
  // here.
  if (!is_invoice(form)) {
    double value = 0;
    if (!number_of(form.value_text, form.request.value_decimals, value))
      return refuse(form, "invalid_proc_val", n.process_value);
    row.process_value = value;
    if (!number_of(form.weight_text, ec_kg_decimals(), value)) return refuse(form, "invalid_weight", n.weight);
    row.weight = value;
    if (!number_of(form.units_text, ec_su_decimals(), value)) return refuse(form, "invalid_supp_units", n.units);
    row.supp_units = value;
    // With the validate flag, a line that names no goods for processing passes. The check shows
    // its own pop-up, so no message is given to refuse.
    if (!ec_gfp_check(row.gfp_warehouse, row.gfp_item, kind, nullptr, 1)) return refuse(form, nullptr, n.gfp_item);
  }
  // The empty text is tested first because strchr also finds the terminating zero, which would let
  // a blank indicator pass.
  if (!row.stat_ind[0] || !std::strchr("YNES", row.stat_ind[0]))
    return refuse(form, "invalid_stats_ind", n.stat_ind);
  if (is_purchase(form) && !vat_code_read(form.vat_code, nullptr, -1, 0, UsingDA0370() ? "P " : "", nullptr))
    return refuse(form, nullptr, n.vat_code);
  // A blank state is accepted; a filled one is checked against the country list with DA0370 alone.
  if (UsingDA0370() && !is_invoice(form) && !ec_state_empty(row.our_ssd_state) &&
      !ec_country_check(row.our_ssd_state, 1))
    return refuse(form, nullptr, n.our_ssd_state);
  return -1;
}

// Opens the browse that fits the field the cursor is in and puts the choice into that field's
// buffer. Leaving a goods browse without a choice changes nothing, and a field with no browse gets
// a pop-up.
void ec_detail_lookup(ec_line_form& form, int key) {
  opdete_rec& row = form.row;
  const ec_line_fields& n = form.numbers;
  const int field = *Getfieldnum();
  const int kind = form.request.line_kind;
  // The test for a nonzero field matters where no VAT code field is declared: its number is then 0
  // and would match a field number of 0.
  if (field == n.vat_code && field) {
    cevat_rec vat{};
    ec_set(vat.vat_code, form.vat_code);
    const char* ledgers = UsingDA0370() ? (kind == ec_kind::order_line ? "R " : "P ") : "";
    if (vat_code_browse(FileHandle(cevat_file, 1), &vat, "", "", ledgers)) ec_set(form.vat_code, ec_text(vat.vat_code));
    return;
  }
  // Both goods fields share this branch. With stock, the look-up key browses products by code and
  // F3 by alpha code; F4, or the look-up key without stock, goes on to the services of the line's
  // ledger.
  if (field && (field == n.gfp_warehouse || field == n.gfp_item)) {
    const bool stock = ec_st_installed();
    char chosen[32] = {};
    bool product = false, found = false;
    if (stock && key == fkey::lookup) {
      product = found = ec_gfp_product_browse(chosen, row.gfp_warehouse, row.gfp_item, kind, form.request.arrival);
    } else if (stock && key == fkey::f3) {
      product = found = ec_gfp_product_alpha_browse(chosen, row.gfp_item, kind, form.request.arrival);
    } else if (kind == ec_kind::order_line) {
      found = ec_gfp_sales_service_browse(chosen, row.gfp_item, kind, form.request.arrival);
    } else {
      found = ec_gfp_purchase_service_browse(chosen, row.gfp_item);
    }
    if (!found) return;
    if (product) {
      // The chosen product is a 22-character key: the first two characters are the warehouse, the
      // rest is the item, stored without its trailing blanks.
      ec_set(row.gfp_warehouse, std::string(chosen, 2));
      ec_set(row.gfp_item, trimmed_right(chosen + 2));
    } else {
      // A service has no warehouse, and clearing it is what makes ec_gfp_check look in the service
      // tables later.
      ec_set(row.gfp_warehouse, "");
      ec_set(row.gfp_item, trimmed_right(chosen));
    }
    return;
  }
  if (UsingDA0370() && field) {
    // State fields have a browse with DA0370 alone. Undeclared ones have number 0 and cannot
    // match, as the field is known to be nonzero here.
    char* state = field == n.our_ssd_state       ? row.our_ssd_state
                  : field == n.client_ssd_state  ? row.client_ssd_state
                  : field == n.country_of_origin ? row.country_of_origin
                                                 : nullptr;
    if (state) {
      ec_country_browse(state, -1);
      return;
    }
  }
  fpopmsg("no_browse", 0);
}

void ec_gfp_copy_apply(ec_line_form& form) {
  opdete_rec& row = form.row;
  double record_weight = 0;
  // Validate is 0 here, so blank goods are looked up too instead of passing at once; the record's
  // weight is fetched in the same call for goods without an EC row.
  if (!ec_gfp_check(row.gfp_warehouse, row.gfp_item, form.request.line_kind, &record_weight, 0)) return;
  ec_gfp_values values{};
  if (!ec_gfp_copy(row.gfp_warehouse, row.gfp_item, form.request.line_kind, form.request.arrival, record_weight,
                   &values))
    return;
  // Weight and units go into the text buffers, since those are what the form edits and the next
  // check parses; a value put straight into the row would be overwritten from the old text.
  // Nothing is saved until F9.
  std::snprintf(form.weight_text, sizeof form.weight_text, "%13.*f", ec_kg_decimals(), values.weight);
  std::snprintf(form.units_text, sizeof form.units_text, "%13.*f", ec_su_decimals(), values.units);
  ec_set(row.our_ssd_state, ec_text(values.our_ssd_state));
  ec_set(row.commodity_code, ec_text(values.commodity_code));
  ec_set(row.country_of_origin, ec_text(values.country_of_origin));
}

// One round of input and the action of the key that ended it. Returns 1 to ask for another round
// and 0 when the editing is over; form.result then tells whether the line was accepted (-1) or
// abandoned (0).
int ec_detail_edit_step(ec_line_form& form) {
  const bool stock = ec_st_installed();
  if (is_invoice(form)) {
    ec_input_keys({fkey::abandon, fkey::accept});
  } else {
    fkeys(fmsg(stock ? "fkeycs_tran_detail" : "fkeycs_tran_detail_a", 0), 0);
    std::vector<int> keys = {fkey::abandon, fkey::accept, fkey::lookup, fkey::f8};
    // F3 and F4 tell product look-ups from service look-ups, a choice that exists with stock
    // alone.
    if (stock) keys.insert(keys.end(), {fkey::f3, fkey::f4});
    ec_input_keys(keys);
  }
  WRecordSourceLocation(is_invoice(form) ? "GETARRAY" : "GETFIELD", "ec_detail_edit_step", __LINE__);
  if (is_invoice(form))
    getarray_list(invoice_form, 1, form.start, form.input);
  else
    getfield_list(line_form, form.start, 1, form.input);
  const int key = *Getfnkey();
  switch (key) {
    case fkey::abandon:
      form.result = 0;
      return 0;
    case fkey::lookup:
    case fkey::f3:
    case fkey::f4:
      // Remembers the current field, so the input resumes there after the look-up.
      form.start = *Getfieldnum();
      ec_detail_lookup(form, key);
      return 1;
    case fkey::f8:
      form.start = *Getfieldnum();
      ec_gfp_copy_apply(form);
      return 1;
    case fkey::accept:
      // A failed check has already set the field to restart at, so the next round begins on the
      // faulty entry.
      if (!ec_detail_validate(form)) return 1;
      form.result = -1;
      save_line(form);
      return 0;
    default:
      return 1;
  }
}

int ec_detail_screen(const ec_line_request& request, int mode, opdete_rec& row, bool stored, int table) {
  ec_line_form form{request, row, stored, table};
  // The screen object is made for the full form alone and lasts until this function returns,
  // whichever way it leaves. An invoice line sets up no screen of its own here.
  std::optional<EcScreen> screen;
  if (!is_invoice(form)) {
    screen.emplace(line_form, 10);
    ec_detail_form_setup(request.line_kind, request.arrival);
  } else if (std::isdigit(static_cast<unsigned char>(row.line_key[28]))) {
    // Array elements count from 1 while the digit in the line key counts from 0, so '3' selects
    // element 4.
    form.element = row.line_key[28] - '0' + 1;
  }
  // At most three characters are read, so a code without a terminator within them does no harm.
  // The buffer still needs four bytes, because an accepted code is written back with its
  // terminator.
  if (request.vat_code) ec_set(form.vat_code, std::string(request.vat_code, strnlen(request.vat_code, 3)));
  set_texts(form);
  // A nonzero mode displays the line and returns before any field is declared, so nothing is
  // edited or saved.
  if (mode != 0) {
    ec_detail_show(form);
    return -1;
  }
  // The form's initial value for the indicator is offered on new lines alone, so that a stored
  // choice is not replaced.
  if (!is_invoice(form) && !stored) {
    char initial[2] = {};
    if (getinitval(line_form, "EC_stat_ind", initial, sizeof initial) && initial[0]) ec_set(row.stat_ind, initial);
  }
  ec_detail_fields(form);
  while (ec_detail_edit_step(form)) {
  }
  // The caller's VAT code changes only after the line was accepted; abandoning leaves it as it
  // was.
  if (form.result && request.vat_code) std::snprintf(request.vat_code, 4, "%s", form.vat_code);
  return form.result;
}
