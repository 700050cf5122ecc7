// The document header's field set of an invoice or credit note.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/salestax/salestax.h"
#include "src/common/general_text.h"
#include "src/datafile/settings/using_da.h"
#include "src/invoicing/documents/client_vat_fields.h"
#include "src/invoicing/print/print_field_sets.h"
#include "src/invoicing/print/print_fields.h"
#include "src/invoicing/run/invoice_run.h"
#include "src/pricing/nominal/narratives.h"
#include "src/tax/australian/australian_tax_rows.h"
#include "src/tax/ec/ec_row_access.h"
#include "src/tax/ec/ec_rows.h"
#include "src/tax/ec/ec_states.h"
#include "src/tax/ec/ec_trade.h"
#include "src/tax/intphase.h"

namespace {

// Binds the fields of a document header into one static list. invoice_header_fields restarts the
// list, adds numbers, addresses, settlement, codes and VAT registrations through the helpers, and
// returns the count for printing. Settings decide which optional fields are added, so the count
// differs between installations. The caption, page and settlement texts come from run.print and
// must be filled before the header is bound.
constexpr int ec_order_kind = 8;  // the EC row of a sales order header

std::string formatted(const char* format, double value) {
  char out[64];
  std::snprintf(out, sizeof out, format, value);
  return out;
}

std::string formatted(const char* format, int value) {
  char out[32];
  std::snprintf(out, sizeof out, format, value);
  return out;
}

// Numbers count from 1 in field names: named("settamt", 2) gives "settamt2".
std::string named(const char* prefix, int number) { return prefix + std::to_string(number); }

// The country indicator of an account when addresses take their tax form.
int country_of(const std::string& account) { return UsingDA0263() ? GetCountryInd(account.c_str()) : 0; }

// Adds a code and its description as a pair; type selects the group of narratives in which the
// code is looked up.
void coded(print_fields& f, const char* code_field, const char* desc_field, const char* type, const std::string& code) {
  f.add(code_field, code);
  f.add(desc_field, narrative_description(type, code.c_str()));
}

void delivery_address(invoice_run& run, print_fields& f) {
  const ophead_rec& h = run.head;
  for (int i = 0; i < 3; ++i) f.add(named("delivery_address", i + 1).c_str(), column(h.address[i]));
  if (country_of(column(h.customer)) != 0) {
    f.add("delivery_address4", column(run.tax_addresses[1]));
  } else {
    f.add("delivery_address4", column(h.address[3]));
    f.add("delivery_address5", column(h.address[4]));
  }
  // Outside the branch, so the delivery postcode is added for either form of the address.
  if (UsingDA0820()) f.add("delivery_postcode", column(run.head_x.postcode));
}

void invoice_address(invoice_run& run, print_fields& f) {
  for (int i = 0; i < 6; ++i) f.add(named("company_address", i + 1).c_str(), column(run.comp_addr[i]));
  for (int i = 0; i < 3; ++i) f.add(named("invoice_address", i + 1).c_str(), column(run.inv_address[i]));
  if (country_of(column(run.head.customer_inv)) != 0) {
    f.add("invoice_address4", column(run.tax_addresses[2]));
    return;
  }
  f.add("invoice_address4", column(run.inv_address[3]));
  f.add("invoice_address5", column(run.inv_address[4]));
  if (UsingDA0743() || UsingDA0820()) f.add("invoice_postcode", column(run.inv_postcode));
}

void settlement(invoice_run& run, print_fields& f) {
  const invoice_print_state& p = run.print;
  const ophead_rec& h = run.head;
  f.add("settamt", p.settamt[0]);
  f.add("settpc", p.settpc[0]);
  f.add("setdate", p.setdate[0]);
  f.add("duedate", column(run.due_date));
  f.add("settmsg1", p.settmsg[0]);
  f.add("settmsg2", p.settmsg[1]);
  if (UsingDA0399()) {
    // Element 1 holds the main terms and elements 2 to 4 the further ones, hence i + 2 below:
    // sett_days[0] goes to element 2.
    f.add("smtdys", formatted("%10d", static_cast<int>(h.smt_days)), 1);
    f.add("smtpc", formatted("%20.5f", h.smt_disc), 1);
    for (int i = 0; i < 3; ++i) {
      f.add("smtdys", formatted("%10d", static_cast<int>(h.sett_days[i])), i + 2);
      f.add("smtpc", formatted("%20.5f", h.sett_pct[i]), i + 2);
    }
  }
  // The tier texts are filled by doc_captions under the same check, so without it they are not
  // bound either.
  if (intphase_check() == 0) return;
  // Field numbers are one above the index: settamt[1] prints as "settamt2", and the messages 2 to
  // 7 as "settmsg3" to "settmsg8".
  for (int i = 1; i <= 3; ++i) f.add(named("settamt", i + 1).c_str(), p.settamt[i]);
  for (int i = 1; i <= 3; ++i) f.add(named("settpc", i + 1).c_str(), p.settpc[i]);
  for (int i = 1; i <= 3; ++i) f.add(named("setdate", i + 1).c_str(), p.setdate[i]);
  for (int i = 2; i < 8; ++i) f.add(named("settmsg", i + 1).c_str(), p.settmsg[i]);
}

void statement_address(invoice_run& run, print_fields& f) {
  const statement_block& s = run.stmt_block;
  f.add("statement_reference", column(s.account));
  f.add("statement_cust_name", column(s.lines[0]));
  for (int i = 1; i <= 3; ++i) f.add(named("statement_address", i).c_str(), column(s.lines[i]));
  if (country_of(column(s.account)) != 0) {
    f.add("statement_address4", column(run.tax_addresses[0]));
  } else {
    f.add("statement_address4", column(s.lines[4]));
    f.add("statement_postcode", column(s.postcode));
  }
  f.add("date_promised", column(run.head.date_promised));
}

void ec_fields(invoice_run& run, print_fields& f) {
  // The row starts empty and the result of the read is not tested, so an order without an EC row
  // binds blank client fields.
  opheade_rec row{};
  ec_head_read(column(run.head.order_no).c_str(), &row, ec_order_kind, -1, 0);
  std::string our_state = trim_right(column(row.our_vat_state));
  // A blank state on the order falls back to the one from ec_state. The registration number is
  // looked up afterwards, so it belongs to the state that prints.
  if (our_state.empty()) our_state = ec_state();
  f.add("our_vat_state", our_state);
  f.add("our_vat_regno", vat_reg_for_state(our_state.c_str()));
  f.add("client_vat_state", column(row.client_vat_state));
  f.add("client_vat_regno", column(row.client_vat_reg));
  // Gets the counter of this list, not the list itself, so it has to be called while the header is
  // being built.
  client_vat_fields(&run.head, f.counter());
}

}  // namespace

// Returns the same list on every call, so whoever builds a new set must restart it first.
print_fields& header_field_list() {
  static print_fields list;
  return list;
}

// Adds to the list it is given without restarting it, so the caller decides where these fields
// stand in a set.
void document_number_fields(const invoice_run& run, print_fields& f) {
  const ophead_rec& h = run.head;
  f.add("order", column(h.order_no));
  f.add("custord", column(h.customer_order));
  f.add("date", column(h.date_received));
  f.add("despdate", column(h.date_despatched));
  f.add("invoice_number", column(run.inv_no));
  f.add("invoice_date", column(run.doc_inv_date));
}

int invoice_header_fields(invoice_run& run) {
  print_fields& f = header_field_list();
  // The fields of the previous document are still in the static list, so it is restarted before
  // anything is added.
  f.restart();
  const ophead_rec& h = run.head;
  const invoice_print_state& p = run.print;
  document_number_fields(run, f);
  // Starts empty and stays so without an invoice date; date_month_text is not called with a blank
  // date.
  char in_words[64] = "";
  if (!trim_right(column(run.doc_inv_date)).empty()) date_month_text(in_words, run.doc_inv_date);
  f.add("date_in_words", in_words);
  f.add("invref", column(h.customer_inv));
  f.add("delref", column(h.customer));
  f.add("delref1", column(h.customer_stat));
  delivery_address(run, f);
  invoice_address(run, f);
  f.add("terr", column(h.territory));
  f.add("class", column(h.class_));
  f.add("region", column(h.region));
  f.add("continue", p.continue_text);
  f.add("pageno", p.pageno);
  f.add("invpage", p.invpage);
  f.add("exes", p.crn_caption1);
  f.add("creditnote_message", p.crn_caption2);
  f.add("duedate", column(run.due_date));
  f.add("currcode", column(run.doc_curr));
  f.add("msg1", run.special_1);
  f.add("msg2", run.special_2);
  settlement(run, f);
  f.add("tranco_1", column(h.tran_code1));
  f.add("tranco_2", column(h.tran_code2));
  f.add("tranco_3", column(h.tran_code3));
  f.add("vehicle_ref", column(h.vehicle_ref));
  if (UsingDA0418())
    f.add("vat_reg_no", aus_header_reg(&h, aus_row::get, nullptr, 0, nullptr));
  else
    f.add("vat_reg_no", column(run.cust_vat_reg));
  f.add("vat_exempt_no", column(run.cust_vat_exempt));
  f.add("shipno", column(h.shipno));
  coded(f, "language_code", "language_desc", "001", column(h.language_code));
  coded(f, "carrier_code", "carrier_desc", "003", column(h.carrier_code));
  coded(f, "delmeth_code", "delmeth_desc", "002", column(h.delmeth_code));
  coded(f, "vat_type", "vat_type_desc", "006", column(h.vat_type));
  // These two groups come last and depend on settings, so printing must use the count returned
  // below, not a fixed number.
  if (UsingDA0743()) statement_address(run, f);
  if (ec_trade_active() == -1) ec_fields(run, f);
  return f.count();
}
