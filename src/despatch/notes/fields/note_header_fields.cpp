// The header print fields of a despatch or ship note.
#include "src/despatch/notes/fields/note_header_fields.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/salestax/salestax.h"
#include "src/common/general_text.h"
#include "src/datafile/settings/using_da.h"
#include "src/despatch/notes/fields/note_legal_paper.h"
#include "src/despatch/notes/note_run.h"
#include "src/invoicing/documents/client_vat_fields.h"
#include "src/pricing/nominal/narratives.h"
#include "src/tax/ec/ec_row_access.h"
#include "src/tax/ec/ec_rows.h"
#include "src/tax/ec/ec_states.h"
#include "src/tax/ec/ec_trade.h"
#include "src/tax/intphase.h"

namespace {

constexpr int ec_order_kind = 8;  // the EC row of a sales order header

template <std::size_t N>
std::string note_header_fields_text(const char (&field)[N]) {
  return std::string(row_text(field));
}

std::string note_header_fields_formatted(const char* format, double value) {
  char out[64];
  std::snprintf(out, sizeof out, format, value);
  return out;
}

// Left-aligned in ten characters: 30 gives "30" and eight blanks.
std::string counted(int value) {
  char out[24];
  std::snprintf(out, sizeof out, "%-10d", value);
  return out;
}

std::string note_header_fields_number_text(int value) { return std::to_string(value); }

// Binds two fields for one code: the code itself and its description, looked up under the
// narrative type given.
void coded(note_fields& fields, const char* code_field, const char* description_field, const char* type,
           const std::string& code) {
  fields.add(code_field, code);
  fields.add(description_field, narrative_description(type, code.c_str()));
}

// The country indicator of an account when addresses take their tax form
// (DA0263), else 0.
int country_of(const char (&account)[10]) { return UsingDA0263() ? GetCountryInd(note_header_fields_text(account).c_str()) : 0; }

// The form is copied out of the local buffer, so callers may pass lines that go out of scope
// straight after.
std::string tax_form(int indicator, const char (*lines)[tax_address_line]) {
  char form[tax_address_size];
  TaxFormatAddress(form, indicator, lines);
  return form;
}

// Name and four address lines of a customer row ("<prefix>1" to 5); with a
// country indicator the fourth is the tax form of its address lines and
// postcode and the fifth is left out. The postcode field with DA0820.
void customer_address(note_fields& fields, const char* prefix, const slcust_rec& row, const char* postcode_field) {
  char name[24];
  std::snprintf(name, sizeof name, "%s1", prefix);
  fields.add(name, note_header_fields_text(row.name));
  // Decided once for the row: 0 prints the four address lines as they are stored.
  const int country = country_of(row.customer);
  for (int i = 0; i < 4; ++i) {
    std::snprintf(name, sizeof name, "%s%d", prefix, i + 2);
    // With a country indicator the first two address lines have already gone out as "<prefix>2"
    // and "<prefix>3". Here "<prefix>4" takes the tax form, and the return skips "<prefix>5" as
    // well as the postcode field, since the postcode is already part of the form.
    if (country != 0 && i == 2) {
      // Five lines go to the tax form: the four address lines in 0 to 3 and the postcode in 4.
      // They are zeroed so that unused space is empty.
      char lines[5][tax_address_line] = {};
      for (int j = 0; j < 4; ++j) std::snprintf(lines[j], tax_address_line, "%s", note_header_fields_text(row.address[j]).c_str());
      std::snprintf(lines[4], tax_address_line, "%s", note_header_fields_text(row.postcode).c_str());
      fields.add(name, tax_form(country, lines));
      return;
    }
    fields.add(name, note_header_fields_text(row.address[i]));
  }
  // A null field name leaves the postcode out; the statement address passes null because
  // addresses() binds that postcode under a name of its own.
  if (postcode_field && UsingDA0820()) fields.add(postcode_field, note_header_fields_text(row.postcode));
}

// An account of the legal-paper customer, itself when the account is empty.
std::string own_account(const slcust_rec& row, const char (&account)[10]) {
  // For example, a third party with a blank invoice account prints its own customer code there.
  return blank_text(account, sizeof account) ? note_header_fields_text(row.customer) : note_header_fields_text(account);
}

// The order's alpha code and accounts; with legal paper those of the third
// party the order names (only its code when its row is missing).
void order_accounts(const note_run& run, note_fields& fields) {
  const ophead_rec& h = run.header;
  // Tests that the order names a third party, not that its row was read. The row is asked for
  // separately below, so a named third party without a row still keeps the order's own accounts
  // off the note.
  if (run.legal.mode && run.legal.third_party) {
    const slcust_rec* row = legal_paper_customer(run);
    if (row) {
      fields.add("order_alpha", note_header_fields_text(row->alpha));
      fields.add("customer_inv", own_account(*row, row->customer_inv));
      fields.add("customer_stat", own_account(*row, row->customer_stat));
      fields.add("customer_grp", own_account(*row, row->customer_third));
    }
    // Taken from the order's legal-paper header rather than the customer row, so it prints whether
    // or not the row was found.
    fields.add("customer_number", note_header_fields_text(run.legal.header.third_party));
    return;
  }
  fields.add("order_alpha", note_header_fields_text(h.cust_alpha));
  fields.add("customer_inv", note_header_fields_text(h.customer_inv));
  fields.add("customer_stat", note_header_fields_text(h.customer_stat));
  fields.add("customer_grp", note_header_fields_text(h.customer_grp));
  fields.add("customer_number", note_header_fields_text(h.customer));
}

void order_codes(const note_run& run, note_fields& fields) {
  const ophead_rec& h = run.header;
  // The field is bound on each call, with an empty text unless this run is a reprint.
  fields.add("reprint", run.print_mode == note_mode::reprint ? fmsg("op_dnreprint", 0) : "");
  // The three-digit texts are the narrative types under which each code's description is looked
  // up; they must match the code they stand beside.
  coded(fields, "language_code", "language_desc", "001", note_header_fields_text(h.language_code));
  coded(fields, "carrier_code", "carrier_desc", "003", note_header_fields_text(h.carrier_code));
  coded(fields, "delmeth_code", "delmeth_desc", "002", note_header_fields_text(h.delmeth_code));
  coded(fields, "vat_type", "vat_type_desc", "006", note_header_fields_text(h.vat_type));
  fields.add("run_page", note_header_fields_number_text(run.run_pages));
  fields.add("ord_page", note_header_fields_number_text(run.order_page));
  fields.add("order_number", note_header_fields_text(h.order_no));
  fields.add("customer_order", note_header_fields_text(h.customer_order));
  // The number of fields varies with the settings, so later fields take their number from the
  // running count and not from a fixed position.
  if (UsingDA0740()) fields.add("calc_date", note_header_fields_text(run.header_ext.calc_date));
  order_accounts(run, fields);
  fields.add("date_required", note_header_fields_text(h.date_required));
  // This field and date_despatched in header_details print the same date of the order header.
  fields.add("date_despatch", note_header_fields_text(h.date_despatched));
  fields.add("date_due", note_header_fields_text(h.due_date));
}

// With DA0689 the customer's tax registrations, when it has any.
void customer_registrations(const note_run& run, note_fields& fields) {
  const slcust_xstruct& x = run.customer_ext;
  // One registration number is enough to bind all six fields, the blank ones included; with none
  // of the three, no field is bound, even if a date is filled.
  if (!UsingDA0689() || (blank_text(x.cst_reg_no, sizeof x.cst_reg_no) && blank_text(x.sst_reg_no, sizeof x.sst_reg_no) &&
                         blank_text(x.et_reg_no, sizeof x.et_reg_no)))
    return;
  fields.add("cu_cst_reg_no", note_header_fields_text(x.cst_reg_no));
  fields.add("cu_cst_reg_date", note_header_fields_text(x.cst_reg_date));
  fields.add("cu_sst_reg_no", note_header_fields_text(x.sst_reg_no));
  fields.add("cu_sst_reg_date", note_header_fields_text(x.sst_reg_date));
  fields.add("cu_et_reg_no", note_header_fields_text(x.et_reg_no));
  fields.add("cu_et_reg_date", note_header_fields_text(x.et_reg_date));
}

// The delivery address: with legal paper the third party's code, name,
// address and postcode; else the order's, its fourth line in its tax form
// for a customer with a country indicator (DA0263).
void delivery_address(const note_run& run, note_fields& fields) {
  const ophead_rec& h = run.header;
  char name[24];
  // A row comes back only when the third party was named and found. Without it the order's own
  // delivery address is used, also for a third party whose row is missing.
  if (const slcust_rec* row = legal_paper_customer(run)) {
    fields.add("del_cust_code", note_header_fields_text(row->customer));
    fields.add("del_add_1", note_header_fields_text(row->name));
    for (int i = 0; i < 4; ++i) {
      std::snprintf(name, sizeof name, "del_add_%d", i + 2);
      fields.add(name, note_header_fields_text(row->address[i]));
    }
    fields.add("del_add_6", note_header_fields_text(row->postcode));
    return;
  }
  const int country = country_of(h.customer);
  for (int i = 0; i < 5; ++i) {
    std::snprintf(name, sizeof name, "del_add_%d", i + 1);
    // With a country indicator del_add_1 to del_add_3 print as stored, del_add_4 takes the tax
    // form and del_add_5 is not bound.
    if (country != 0 && i == 3) {
      // The order's address array can be handed over whole; a customer row needs its lines copied
      // first because its postcode is stored apart from them.
      fields.add(name, tax_form(country, h.address));
      break;
    }
    fields.add(name, note_header_fields_text(h.address[i]));
  }
}

// Relies on set_header_fields having fetched the system date and time first, as the spool date and
// time are read here.
void addresses(const note_run& run, note_fields& fields) {
  char name[32];  // room for any number after the prefix
  for (int i = 0; i < 6; ++i) {
    std::snprintf(name, sizeof name, "company_name_%d", i + 1);
    fields.add(name, run.company_lines[i]);
  }
  fields.add("spool_date", Getsysdate());
  fields.add("spool_time", Getsystime());
  delivery_address(run, fields);
  if (UsingDA0820()) fields.add("del_postcode", note_header_fields_text(run.header_ext.postcode));
  // The registrations come from the run's customer extension and not from the third party's row,
  // so they are left out when the third party's address has just been printed.
  if (!legal_paper_customer(run)) customer_registrations(run, fields);
  customer_address(fields, "inv_add_", run.invoice_customer, "inv_postcode");
  // The statement postcode follows below for every setting, so no conditional postcode field is
  // asked for here.
  customer_address(fields, "stat_add_", run.statement_customer, nullptr);
  fields.add("statement_reference", note_header_fields_text(run.statement_customer.customer));
  fields.add("statement_postcode", note_header_fields_text(run.statement_customer.postcode));
}


void header_details(const note_run& run, note_fields& fields) {
  const ophead_rec& h = run.header;
  fields.add("date_promised", note_header_fields_text(h.date_promised));
  fields.add("date_received", note_header_fields_text(h.date_received));
  fields.add("territory", note_header_fields_text(h.territory));
  fields.add("ind_class", note_header_fields_text(h.class_));
  fields.add("region", note_header_fields_text(h.region));
  fields.add("date_entered", note_header_fields_text(h.date_entered));
  fields.add("date_despatched", note_header_fields_text(h.date_despatched));
  fields.add("vat_exemption", note_header_fields_text(h.vat_exemption));
  fields.add("credit_category", note_header_fields_text(h.credit_cat));
  fields.add("print_acknow", note_header_fields_text(h.ack_sent_indicator));
  fields.add("price_list", note_header_fields_text(h.price_list));
  fields.add("no_labels", note_header_fields_text(h.labels));
  fields.add("hr_make_wo", note_header_fields_text(h.hwo_make));
  fields.add("picking_list", note_header_fields_text(h.picking_status));
  // The third party's licence comes from the legal-paper header, so it is used as soon as a third
  // party is named, even if its customer row was not found.
  fields.add("vehicle_ref", run.legal.mode && run.legal.third_party ? note_header_fields_text(run.legal.header.lp2_licence)
                                                                   : note_header_fields_text(h.vehicle_ref));
  fields.add("consolidate_inv", note_header_fields_text(h.consol_flag));
  fields.add("hr_tran_code_1", note_header_fields_text(h.tran_code1));
  fields.add("hr_tran_code_2", note_header_fields_text(h.tran_code2));
  fields.add("hr_tran_code_3", note_header_fields_text(h.tran_code3));
  fields.add("back_to_back", note_header_fields_text(h.back_to_back));
  fields.add("quote_type", note_header_fields_text(h.quote));
  fields.add("date_priced", note_header_fields_text(h.price_date));
  fields.add("comment_only", note_header_fields_text(h.comment_only));
  fields.add("direct_debit", note_header_fields_text(h.direct_debit));
  fields.add("produce_invoice", note_header_fields_text(h.produce_invs));
}

// The value format belongs to the document's currency, so set_currency must have run for this
// document before these amounts are formatted.
void settlement(const note_run& run, note_fields& fields) {
  const ophead_rec& h = run.header;
  fields.add("order_value_disc", note_header_fields_formatted(run.currency.value_format, h.order_discount));
  // Percentages keep five decimals whatever the currency: 2.5 prints as "2.50000".
  fields.add("smtpc", note_header_fields_formatted("%-20.5f", h.smt_disc));
  fields.add("smtdys", counted(h.smt_days));
  // The further settlement terms are numbered on from the first: sett_pct[0] and sett_days[0]
  // become smtpc2 and smtdys2, and index 2 becomes smtpc4 and smtdys4.
  if (intphase_check() != 0)
    for (int i = 0; i < 3; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "smtpc%d", i + 2);
      fields.add(name, note_header_fields_formatted("%-20.5f", h.sett_pct[i]));
      std::snprintf(name, sizeof name, "smtdys%d", i + 2);
      fields.add(name, counted(h.sett_days[i]));
    }
  fields.add("crlim", note_header_fields_formatted(run.currency.value_format, h.customer_amount));
  // The tax numbers are those of the statement customer, not of the invoice customer.
  fields.add("vat_exe_number", note_header_fields_text(run.statement_customer.vat_exemption_no));
  fields.add("vat_reg_number", note_header_fields_text(run.statement_customer.registration));
  fields.add("date_promised", note_header_fields_text(h.date_promised));
  fields.add("shipno", note_header_fields_text(h.shipno));
}

// With EC trade statistics: our VAT state (our own when the order's EC row
// leaves it blank) and its registration, the client's state and
// registration, then those of the invoice and statement accounts.
void ec_fields(const note_run& run, note_fields& fields) {
  // Only -1 means that trade statistics are active; any other answer binds none of these fields.
  if (ec_trade_active() != -1) return;
  // Zeroed before the read, so a state that is not filled in is empty and falls back to our own
  // below.
  opheade_rec row{};
  const std::string order_no = note_header_fields_text(run.header.order_no);
  ec_head_read(order_no.c_str(), &row, ec_order_kind, -1, 0);
  // The length is bounded by the field, which may be full without a closing zero byte.
  std::string our_state(row.our_vat_state, strnlen(row.our_vat_state, sizeof row.our_vat_state));
  // An empty text and one of blanks both give npos here, so either takes our own state. It has to
  // be settled before the registration is looked up for it.
  if (our_state.find_first_not_of(' ') == std::string::npos) our_state = ec_state();
  fields.add("our_vat_state", our_state);
  fields.add("our_vat_regno", vat_reg_for_state(our_state.c_str()));
  fields.add("client_vat_state", note_header_fields_text(row.client_vat_state));
  fields.add("client_vat_regno", note_header_fields_text(row.client_vat_reg));
  // Binds fields of its own through the shared count, so that its numbers follow ours and the next
  // add() goes on after them.
  client_vat_fields(&run.header, fields.counter());
}

}  // namespace

// Every helper appends to the same list and the caller is left to clear and print it. The run must
// already hold the order's header, its customers and its currency, since the helpers only format
// what is there.
void set_header_fields(note_run& run, note_fields& fields, bool on_detail) {
  // Must come first: addresses() prints the date and time this call fetches.
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  order_codes(run, fields);
  addresses(run, fields);
  header_details(run, fields);
  settlement(run, fields);
  ec_fields(run, fields);
  // Left out on detail lines; besides binding fields it moves on the run's record of the last
  // printed tax comment object and rewrites the total in words.
  if (!on_detail) legal_paper_header_fields(run, fields);
  // The fields shared with invoices; a detail line takes the shipper, group
  // and site fields only when its form has them.
  doc_header_print_fields(&run.header, &run.doc_record, fields.counter(), &run.detail_mask, on_detail ? 1 : 0);
  // The payment category lives in the header's extension: declared after
  // the shared fields, whose method of the plain header is blank then.
  note_payment_fields(run.payment, fields);
}
