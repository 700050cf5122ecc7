// The header form of invoice entry: entry, the customer look-up, the
// automatic credit note from an invoice, and the checks and defaults of F9.
#include "src/orderentry/invoice/header/invoice_header_entry.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/browses/customer_browse.h"
#include "src/stock/browses/warehouse_browse.h"
#include "src/common/general_text.h"
#include "src/cyclor/load/order_load_settings.h"
#include "src/cyclor/oi/oi_currency.h"
#include "src/cyclor/oi/oi_transaction_codes.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/cyclor/oi/stock/oi_pick_rows.h"
#include "src/orderlines/row_status.h"
#include "src/datafile/access/row_locks.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/orderentry/header/header_warehouse.h"
#include "src/orderentry/invoice/credit_notes/automatic_credit_notes.h"
#include "src/orderentry/invoice/document_selection.h"
#include "src/orderentry/invoice/entry_fields.h"
#include "src/orderentry/invoice/header/header_effective_date.h"
#include "src/orderentry/invoice/header/header_tax_details.h"
#include "src/orderentry/invoice/invoice_document_delete.h"
#include "src/orderentry/invoice/invoice_credit_check.h"
#include "src/orderlines/despatch_hold.h"
#include "src/orderlines/order_status_text.h"
#include "src/pricing/postcode_address.h"
#include "src/pricing/purchase_user_restrictions.h"
#include "src/pricing/reference/authorisation_lists.h"
#include "src/pricing/reference/transfer_settings.h"
#include "src/pricing/settlement/settlement.h"
#include "src/stock/rows/warehouse_table.h"
#include "src/tax/australian/australian_tax_rows.h"
#include "src/tax/legal_paper/legal_paper_customer.h"

namespace {

constexpr const char* invoice_header_entry_source = "invoice_entry";

bool invoice_header_entry_credit(unsigned mode) { return mode & order_mode::credit_note; }
bool invoice_header_entry_acn(unsigned mode) { return mode & order_mode::credits_invoice; }
bool invoice_header_entry_acn_features() { return UsingProject("DA0611") || UsingProject("DA0263"); }

// The cast to unsigned char comes first because toupper is undefined for negative values, which a
// plain char above 127 can be.
char invoice_header_entry_upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// Keeps a one-character flag as upper-case text: 'y' is stored as "Y". A zero character gives an
// empty flag, since the terminator then stands in the first place as well.
void set_flag(char (&flag)[2], char c) {
  flag[0] = invoice_header_entry_upper(c);
  flag[1] = '\0';
}

// The fields of form "main" offered for the document, in entry order, and
// the rate-at-date answer typed with them.
struct header_form {
  entry_field_list fields;
  // Two characters and the terminator. Only the first character is tested: validate_header turns
  // an empty or blank answer into "N" and hands document_currency_set true for 'Y' alone.
  char ex_rate[3] = "";

  int number_of(const char* name) const { return fields.number_of(name); }
  const char* name_at(int number) const { return fields.name_at(number); }
  void add(const char* name, char* buffer, const char* format) { fields.add(name, buffer, format); }
};

// Which fields are offered depends on the document and the settings, so a field's number is not
// fixed. On an existing document without amend_customer, customer_number is left out and
// cust_alpha moves from fifth to fourth. The rest of the code therefore asks number_of and name_at
// by name and holds no field numbers of its own, apart from 1 for the first field.
void build_form(const invoice_entry_run& run, invoice_document* document, header_form* form) {
  ophead_rec& header = document->header;
  form->add("date_received", header.date_received, "D8");
  form->add("date_despatched", header.date_despatched, "D8");
  form->add("customer_order", header.customer_order, "S20");
  if (!document->existing || run.settings.amend_customer) form->add("customer_number", header.customer, "S8");
  form->add("cust_alpha", header.cust_alpha, "S8");
  form->add("ship_site", header.ship_site, "U2");
  if (run.settings.intphase) {
    form->add("short_name", header.short_name, "S3");
    form->add("effective_date", header.effective_date, "D8");
    form->add("effdate_ex_rate", form->ex_rate, "U2");
    // The form's initial answer is fetched for a new document only. On an existing one the field
    // starts empty and becomes "N" at the next F9.
    if (!document->existing) getinitval("main", "effdate_ex_rate", form->ex_rate, sizeof form->ex_rate);
  }
  if (run.settings.warehouse_prompt) form->add("warehouse", header.warehouse, "S2");
}

// The bar follows the same conditions as the keys set in header_entry and is asked for again on
// every pass. Once F4 has put credits_invoice into the mode, list_2a gives way to list_2.
const char* key_bar(const invoice_document& document) {
  if (document.existing) return fmsg("list_3", 0);
  if (invoice_header_entry_credit(document.mode) && invoice_header_entry_acn_features() && !invoice_header_entry_acn(document.mode)) return fmsg("list_2a", 0);
  return fmsg("list_2", 0);
}

// The customer look-up: a chosen customer's code into the form; without a
// choice a new document's addresses blanked, an existing one's customer
// shown again.
int customer_lookup(invoice_document* document, const header_form& form) {
  char code[121];
  // The browse works on a copy of the code, so the header keeps its customer until a row is really
  // picked.
  std::snprintf(code, sizeof code, "%s", field_text(document->header.customer, 8).c_str());
  slcust_rec chosen{};
  const int picked = customer_browse(FileHandle(slcust_file_no, 1), code, fmsg("customers", 0), 0, 0, "", 0, 0, 0,
                                     &chosen);
  closform("header_details");
  if (picked == 1) {
    copy_field(document->header.customer, code, 8);
    // A pick with a blank code must not leave the alpha code of the customer before it, so that is
    // cleared too. For any other code the alpha code is left to header_from_customer.
    if (blank(code, 8)) std::memset(document->header.cust_alpha, 0, sizeof document->header.cust_alpha);
    putfield("main", "customer_number", document->header.customer, "cust_alpha", document->header.cust_alpha, 0);
    return form.number_of("customer_number");
  }
  if (!document->existing) {
    for (int line = 1; line <= 5; ++line) putarray("main", "address", line, "", 0);
  } else {
    ophead_rec stored{};
    ophead_xstruct extension{};
    // The header field may already hold a newly typed customer, so the stored row is read again to
    // get the old one back. If that read fails, the typed customer stays as it is.
    if (read_invoice_header(document->mode, document->key, false, &stored, &extension) == 0) {
      copy_field(document->header.customer, stored.customer, 8);
      putfield("main", "customer_number", document->header.customer, 0);
    }
  }
  return form.number_of("cust_alpha");
}

// A refusal on a field: the message shown, the cursor's field returned.
int refuse(const header_form& form, const char* field, const char* message, const char* text = nullptr) {
  fpopmsg(message, text, 0);
  // The field number doubles as the failure result of validate_header, where 0 means that the
  // header is valid.
  return form.number_of(field);
}

// The despatch-hold warning of a new document; false when the operator
// answers F1.
bool hold_warning_accepted(invoice_document* document, despatch_hold_ctx* hold) {
  const std::string customer = field_text(document->header.customer, 8);
  const int held = despatch_held_check(document->key, customer.c_str(), hold, -1);
  // Any result other than not_held brings up a message. The two kinds of hold have their own
  // texts, and whatever remains is told as a customer not found, with a second line asking for a
  // key.
  if (held == despatch_hold::not_held) return true;
  std::string text;
  std::string second;
  if (held == despatch_hold::despatch_customer_held) {
    text = fmsg("held_warn_cust", customer.c_str());
  } else if (held == despatch_hold::invoice_customer_held) {
    text = fmsg("held_warn_cinv", customer.c_str(), field_text(document->customer.customer_inv, 8).c_str());
  } else {
    text = fmsg("cust_not_found", customer.c_str());
    second = fmsg("press_any_fnkey", 0);
  }
  allowkey(fkey::abandon, fkey::accept, 0);
  const std::string legend = join_msgs("9", "1", nullptr);
  const int key = !second.empty() ? poplist(text.c_str(), second.c_str(), legend.c_str(), nullptr)
                         : poplist(text.c_str(), legend.c_str(), nullptr);
  // F1 alone refuses. Any other key that ends the popup lets the document go on, also after the
  // text for a customer not found.
  return key != fkey::abandon;
}

// 1 when the account is on file, 0 when it is blank or not on file, else
// the status of the read that failed.
int invoice_header_entry_read_account(const char* account, slcust_rec* row) {
  // A blank account counts as not on file without a read. Otherwise the key is fitted to the full
  // 8 characters before the row is looked up.
  if (blank(account, 8)) return 0;
  const std::string key = fit_text(account, 8);
  if (FileGetRow(slcust_file_no, 1, key.c_str(), row, nullptr, 0, 0) == 1) return 1;
  if (no_row_of(slcust_file_no, 1)) return 0;
  // The callers take 1 as found, 0 as not on file and a negative value as a system error. An error
  // code of 0 or more would be mistaken for one of the first two, so dbstatus::error goes back in
  // its place.
  return *Geterrcode() < 0 ? *Geterrcode() : dbstatus::error;
}

// F9 on form "main": 0 when the header is valid, else the field to go back to.
int validate_header(invoice_entry_run* run, invoice_document* document, despatch_hold_ctx* hold,
                    header_form& form) {
  ophead_rec& header = document->header;
  const invoice_entry_settings& settings = run->settings;
  // The address lines are blanked before the first check, so a refusal does not leave the former
  // customer's address beside a new code. after_acceptance fills them again from the header.
  for (int line = 1; line <= 5; ++line) putarray("main", "address", line, "", 0);
  // This read has to come first: the checks and defaults below work from document->customer and
  // document->customer_extension, not from the typed code.
  if (!read_document_customer(document, header.customer))
    return refuse(form, "customer_number", "cust_not_on_file", field_text(header.customer, 8).c_str());
  const slcust_rec& customer = document->customer;
  const std::string account = field_text(header.customer, 8);
  if (UsingProject("DA0432") && document->customer_extension.internal[0] == 'Y' &&
      !po_user_location_ok(document->customer_extension.location))
    return refuse(form, "customer_number", "user_not_auth_cust", account.c_str());
  if (UsingProject("DA0555") && !slcustz_absent(account.c_str()))
    return refuse(form, "customer_number", "not_auth_cust", account.c_str());
  if (UsingProject("DA0476") && !document->existing && !invoice_header_entry_credit(document->mode))
    copy_field(document->extension.channel_number, document->customer_extension.channel_number, 10);
  if (settings.intphase) {
    if (const char* field = effective_date_refusal(*run, &header)) return form.number_of(field);
  }
  if (form.ex_rate[0] == '\0' || form.ex_rate[0] == ' ') std::snprintf(form.ex_rate, sizeof form.ex_rate, "N");
  // The hold warning is for new documents. A credit note taken from an invoice passes without it.
  if (!document->existing && !invoice_header_entry_acn(document->mode) && !hold_warning_accepted(document, hold))
    return form.number_of("customer_number");
  // Runs before header_from_customer, because that copies the address lines out of the same
  // customer row that is handed over here.
  if (!UsingProject("DA0820")) postcode_address(&document->customer, "OP");
  // A first value from the customer's own row. Once the statement account has been read below, its
  // limit in the document's currency takes this place.
  header.customer_amount = customer.credit_limit;

  // shown_customer was set when the header was last shown. If it holds "A100" and the operator has
  // typed "B200" on an existing document, the customer counts as changed and the defaults are
  // taken afresh. On a new document this stays false.
  document->customer_changed =
      document->existing && field_text(document->shown_customer, 8) != field_text(header.customer, 8);
  // For a new document this block runs at each F9 that gets this far, so defaults are laid over
  // the header again after a refusal. An existing document gets them only on a change of customer,
  // and a credit note from an invoice keeps the values it already has.
  if ((!document->existing || document->customer_changed) && !invoice_header_entry_acn(document->mode)) {
    header_from_customer(document->mode, customer, document->customer_changed, &header);
    header_extension_from_customer(customer, document->customer_extension, &document->extension);
    if (UsingProject("DA0418"))
      aus_header_reg(&header, aus_row::set, field_text(customer.registration, sizeof customer.registration).c_str(), 0,
                     "");
    if (!document_currency_set(document, form.ex_rate[0] == 'Y')) return form.number_of("effdate_ex_rate");
    header_settlement_terms(settings, customer, &header);
    // The kinds are filled in first and then passed on, as oi_tran_code_defaults takes them as an
    // argument.
    char kinds[8] = "";
    oi_tran_code_kinds(kinds);
    oi_tran_code_defaults(&header, nullptr, &customer, "header_details", kinds);
    set_flag(header.direct_debit, customer.direct_debit[0]);
    // With both settings on, the customer's warehouse replaces the one in the header, even one
    // just typed. It is then the value checked further down.
    if (settings.same_warehouse && settings.customer_warehouse) copy_field(header.warehouse, customer.warehouse, 2);
    renew_ec_details(*document);
    default_text_take(document);
  }
  // The order matters, as the statement account falls back on the invoice account. With customer
  // "C1" and both blank, both become "C1"; with invoice account "B2" and a blank statement
  // account, the latter becomes "B2".
  if (blank(header.customer_inv, sizeof header.customer_inv)) copy_field(header.customer_inv, header.customer, 8);
  if (blank(header.customer_stat, sizeof header.customer_stat))
    copy_field(header.customer_stat, header.customer_inv, 8);

  // An account that cannot be read is told as such, not as one not on file.
  slcust_rec related{};
  int read = invoice_header_entry_read_account(header.customer_stat, &related);
  if (read <= 0) {
    if (read < 0) oi_system_error(read);
    else fpopmsg("stat_add_not_found", field_text(header.customer_stat, 8).c_str(), 0);
    return form.number_of("customer_number");
  }
  // The limit has to be taken here, because the next read puts the invoice account into the same
  // row. The credit limit on the header is thus that of the statement account.
  header.customer_amount = credit_limit_in_document_currency(*document, related.credit_limit);
  read = invoice_header_entry_read_account(header.customer_inv, &related);
  if (read <= 0) {
    if (read < 0) oi_system_error(read);
    else fpopmsg("inv_add_not_found", field_text(header.customer_inv, 8).c_str(), 0);
    return form.number_of("customer_number");
  }
  // A blank warehouse is let through; only a filled one is checked, against the document's
  // currency.
  if (settings.warehouse_prompt && !blank(header.warehouse, sizeof header.warehouse) &&
      !header_warehouse_valid(document->currency, field_text(header.warehouse, 2).c_str()))
    return form.number_of("warehouse");
  // Recorded last, so that a header refused by one of the checks above leaves no effective date
  // behind.
  effective_date_record(*run, header);
  return 0;
}

// A new legal-paper document's three flags take the initial values of the
// header details, where they are entered.
void legal_paper_flags_initial(opheadl_rec* row) {
  // The form is opened before its initial values are asked for. The form's field names differ from
  // the row's: icms_on_ipi goes to ipi_in_base, full_posting to operation_flag and
  // fixed_asset_sale to reduced_base.
  openform("header_details");
  getinitval("header_details", "icms_on_ipi", row->ipi_in_base, sizeof row->ipi_in_base);
  getinitval("header_details", "full_posting", row->operation_flag, sizeof row->operation_flag);
  getinitval("header_details", "fixed_asset_sale", row->reduced_base, sizeof row->reduced_base);
}

// After F9 was accepted: the header details shown, a new document made "7",
// invoices credit-checked, a new document's legal-paper row given the
// customer's tax operations. false when the credit stop refuses the invoice
// or a tax operation is missing.
bool after_acceptance(invoice_entry_run* run, invoice_document* document) {
  ophead_rec& header = document->header;
  putfield("main", "cust_alpha", header.cust_alpha, 0);
  for (int line = 0; line < 5; ++line)
    putarray("main", "address", line + 1, field_text(header.address[line], 34).c_str(), 0);
  // Remembers the customer now on the screen; validate_header compares the next typed code with it
  // to see a change.
  std::snprintf(document->shown_customer, sizeof document->shown_customer, "%.10s", header.customer);
  if (!document->existing) {
    set_row_text(header.status, "7");
    // A credit note taken from an invoice starts on hold with "H"; other new documents start with
    // the indicator empty.
    set_row_text(header.hold_indicator, invoice_header_entry_acn(document->mode) ? "H" : "");
  }
  if (!invoice_header_entry_credit(document->mode)) {
    // The check is switched on for new invoices only. An existing one still goes through the call
    // and has its figures shown, but cannot be stopped or warned about here.
    document->check_on = !document->existing;
    invoice_credit_request request;
    request.header = &header;
    request.document_total = document->totals.net_value;
    request.counted_value = document->counted_value;
    request.check_on = document->check_on;
    const invoice_credit_result result = invoice_credit_check(run->settings.credit, request, document->customer);
    document->over_limit = result.over;
    ShowCreditCheckResults(header.customer_amount, result, document->currency.value_format);
    // Over the limit, stop_over_limit decides: with it the invoice is refused and header_entry
    // starts again at the first field, without it the operator is told and goes on.
    if (!document->existing && result.over) {
      if (run->settings.stop_over_limit) {
        fpopmsg("credit_stopped_cust", 0);
        closform("header_details");
        return false;
      }
      fpopmsg("cr_limit_exceeded", 0);
    }
  }
  show_order_status("main", header.status, document->mode, header.hold_indicator);
  if (!document->existing && !invoice_header_entry_acn(document->mode)) choose_price_date(run->settings.price_date_rule, &header);
  if (document->existing) return true;
  if (LegalPaperMode()) legal_paper_flags_initial(&document->header_lp);
  return lp_customer_tax_operations(document->header.customer, &document->header_lp);
}

// F1 on a new credit note that names an invoice: the invoice's link to it
// is cleared again.
void abandon(invoice_document* document) {
  if (invoice_header_entry_acn_features() && !document->existing) acn_unlink_invoice(&document->extension);
}

// F4: the invoice a new credit note credits; true when one was taken. The
// automatic credit note is not offered for consolidation.
bool take_credited_invoice(invoice_entry_run* run, invoice_document* document) {
  openform("acn_from_invoice");
  // The prompt answers -1 when an invoice was taken. Anything else leaves the mode and the
  // settings untouched.
  const int taken = acn_invoice_prompt(invoice_header_handle(), &document->header, &document->extension);
  closform("acn_from_invoice");
  if (taken != -1) return false;
  run->settings.consolidation = false;
  // From here on this bit steers the rest: the hold warning, the customer defaults and the choice
  // of price date are skipped, the document starts on hold, and F4 is no longer offered.
  document->mode |= order_mode::credits_invoice;
  // The prompt was given the header and may have set its customer, so the customer is read again
  // before the header is shown. The result is not tested here because validate_header repeats the
  // read and refuses on failure.
  read_document_customer(document, document->header.customer);
  return true;
}

}  // namespace

void choose_price_date(char rule, ophead_rec* header) {
  // Rule 'Q', for example, copies date_required. A letter outside D, E, Q and R gives no date and
  // leaves the price date as it stands.
  const char* date = rule == 'D'   ? header->date_despatched
                     : rule == 'E' ? header->date_entered
                     : rule == 'Q' ? header->date_required
                     : rule == 'R' ? header->date_received
                                   : nullptr;
  if (date) copy_field(header->price_date, date, 8);
}

void header_from_customer(unsigned mode, const slcust_rec& customer, bool customer_changed, ophead_rec* header) {
  copy_field(header->address[0], customer.name, 33);
  for (int line = 0; line < 4; ++line) copy_field(header->address[line + 1], customer.address[line], 33);
  // An alpha code already on the header is kept, unless the customer was changed, when it would
  // belong to the former one.
  if (blank(header->cust_alpha, sizeof header->cust_alpha) || customer_changed)
    copy_field(header->cust_alpha, customer.alpha, 8);
  copy_field(header->customer_inv, customer.customer_inv, 8);
  copy_field(header->customer_stat, customer.customer_stat, 8);
  copy_field(header->customer_grp, customer.customer_third, 8);
  copy_field(header->vat_exemption, customer.payment_category, 1);
  copy_field(header->territory, customer.territory, 6);
  copy_field(header->class_, customer.class_, 6);
  copy_field(header->region, customer.grid, 6);
  copy_field(header->language_code, customer.language_code, 10);
  copy_field(header->delmeth_code, customer.delmeth_code, 10);
  copy_field(header->carrier_code, customer.carrier_code, 10);
  copy_field(header->price_list, customer.price_list, 3);
  copy_field(header->vat_type, customer.tax_class, 10);
  copy_field(header->discount_code, customer.discount_code, 4);
  if (!UsingDA0417()) copy_field(header->credit_cat, customer.vat_code, 1);
  set_flag(header->consol_flag, customer.consolidation[0]);
  set_flag(header->comment_only, customer.comment_only[0]);
  set_flag(header->produce_invs, customer.produce_invs[0]);
  // Credit notes do not take the customer's shipping codes and ship flag; those header fields are
  // left as they are.
  if (!invoice_header_entry_credit(mode)) {
    copy_field(header->customer_code_901, customer.ship_901, 10);
    copy_field(header->customer_code_912, customer.ship_912, 10);
    // 'H' on the customer is stored as 'Y' on the header; other values are carried over in upper
    // case.
    set_flag(header->ship_flag, customer.ship_note[0] == 'H' ? 'Y' : customer.ship_note[0]);
    for (int code = 0; code < 4; ++code) copy_field(header->customer_codes[code], customer.ship_codes[code], 10);
  }
}

void header_settlement_terms(const invoice_entry_settings& settings, const slcust_rec& customer, ophead_rec* header) {
  if (settings.intphase) {
    copy_field(header->sett_terms, customer.sett_code, 2);
    cesett_rec row{};
    // The first tier goes to smt_days and smt_disc, the other three to the sett arrays. Days of
    // 10, 20, 30 and 40 give smt_days 10 and sett_days 20, 30 and 40. If the code is not found,
    // all are set to 0, so no terms of an earlier customer remain.
    const bool found = sett_disc_read(header->sett_terms, FileHandle(kCesettFile, 1), &row) == 1;
    header->smt_disc = found ? row.rates[0] : 0;
    header->smt_days = found ? row.days[0] : 0;
    for (int tier = 0; tier < 3; ++tier) {
      header->sett_days[tier] = found ? row.days[tier + 1] : 0;
      header->sett_pct[tier] = found ? row.rates[tier + 1] : 0;
    }
    return;
  }
  // The general terms go in first and stand unless a key for the customer's code replaces them.
  // They also stand when settlement_discount is off or the customer has no code.
  header->smt_disc = settings.settlement_pct;
  header->smt_days = settings.settlement_days;
  if (!settings.settlement_discount || blank(customer.sett_code, sizeof customer.sett_code)) return;
  char name[16];
  // A code of "05" gives the key "OPSMTPC05". The key is tested for existence before it is read,
  // so a code without one keeps the general terms.
  std::snprintf(name, sizeof name, "OPSMTPC%s", field_text(customer.sett_code, sizeof customer.sett_code).c_str());
  if (SysKeyExists(name)) settlement_key_terms(GetSysKeyQuiet(name), &header->smt_disc, &header->smt_days);
}

// Runs the form until the header is accepted or given up. Each pass sets the keys, takes the
// fields and acts on the key that ended them; a refusal puts the cursor's next field into start
// and goes round again. F9 and a successful F4 both pass through validate_header and then
// after_acceptance, and only when both agree is the header accepted.
header_entry_result header_entry(invoice_entry_run* run, invoice_document* document, despatch_hold_ctx* hold) {
  header_form form;
  build_form(*run, document, &form);
  // Worked out once before the loop, while F4 can change the mode inside it. That is why the mode
  // is tested again where the keys are set.
  const bool f4_offered = !document->existing && invoice_header_entry_credit(document->mode) && invoice_header_entry_acn_features() && !invoice_header_entry_acn(document->mode);
  int start = 1;
  for (;;) {
    fkeys(key_bar(*document), 0);
    if (f4_offered && !invoice_header_entry_acn(document->mode))
      setkeys(fkey::abandon, 1, fkey::lookup, 1, fkey::f4, 1, fkey::accept, 1, 0);
    else if (document->existing)
      setkeys(fkey::abandon, 1, fkey::lookup, 1, fkey::f5, 1, fkey::accept, 1, 0);
    else
      setkeys(fkey::abandon, 1, fkey::lookup, 1, fkey::accept, 1, 0);
    WRecordSourceLocation("VALIDGET", invoice_header_entry_source, __LINE__);
    form.fields.enter("main", start);
    setkeys(0);
    const int key = *Getfnkey();
    // When no field number is reported, the cursor goes back to where this pass began.
    const int at = *Getfieldnum() > 0 ? *Getfieldnum() : start;
    start = at;
    if (key == fkey::abandon) {
      abandon(document);
      return header_entry_result::abandoned;
    }
    if (key == fkey::lookup) {
      const std::string field = form.name_at(at);
      if (field == "warehouse") {
        stkwh_rec chosen{};
        // This browse reports a pick as -1, unlike customer_browse, which reports 1.
        if (warehouse_browse(FileHandle(stkwh_file, 1), document->header.warehouse, &chosen) == -1) {
          copy_field(document->header.warehouse, chosen.warehouse, 2);
          putfield("main", "warehouse", document->header.warehouse, 0);
        }
      } else if (field == "short_name") {
        if (ini_browse(document->header.short_name)) putfield("main", "short_name", document->header.short_name, 0);
      } else if (!document->existing || run->settings.amend_customer) {
        // A stored document's customer, not offered under "OPAMENDCUS"
        // "NO", is not changed through the look-up either.
        start = customer_lookup(document, form);
      }
      continue;
    }
    if (key == fkey::f5 && document->existing) {
      // A deleted document ends the entry as abandoned, so the caller has no accepted header to
      // carry on with. If the deletion does not go through, the form is offered again.
      if (delete_invoice_document(run, document)) return header_entry_result::abandoned;
      continue;
    }
    if (key == fkey::f4) {
      if (!take_credited_invoice(run, document)) continue;
      // No continue follows: the header taken from the invoice is shown and then goes straight
      // into the same checks as F9.
      show_document_header(*run, *document);
    } else if (key != fkey::accept) {
      continue;
    }
    const int refused = validate_header(run, document, hold, form);
    if (refused) {
      start = refused;
      continue;
    }
    if (!after_acceptance(run, document)) {
      start = 1;
      continue;
    }
    return header_entry_result::accepted;
  }
}
