// Legal paper on ship notes: the order's records and lists and the fields of
// its page headings and tails.
#include "src/despatch/notes/fields/note_legal_paper.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/paths.h"
#include "platform/core/output/print.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/cheques/details/order_payment_row.h"
#include "src/common/general_text.h"
#include "src/cheques/cheque_words/cheque_words.h"
#include "src/common/screens/form_field_checks.h"
#include "src/cyclor/oi/lines/oi_std_comment.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/despatch/notes/note_run.h"
#include "src/despatch/notes/note_start_up.h"
#include "src/pricing/nominal/narratives.h"
#include "src/purchasing/supplier_table.h"
#include "src/salesledger/customer_read.h"
#include "src/tax/legal_paper/legal_paper.h"
#include "src/tax/legal_paper/legal_paper_code_rows.h"
#include "src/tax/legal_paper/legal_paper_lists.h"

namespace {

constexpr int header_update_slot = 1;  // instance 2 of the legal-paper header table
constexpr int comment_width = 240; // a tax comment line
constexpr int pack_text_size = 240;
constexpr int object_length = 28;  // comment code and source: what a comment is about

// The customer row's bank details (its payment letters copy them from
// there too).
constexpr std::size_t bank_account_at = 459, bank_account_size = 21;
constexpr std::size_t bank_code_at = 480, bank_code_size = 9;
constexpr std::size_t bank_name_at = 489, bank_name_size = 21;
constexpr std::size_t bank_address_at[4] = {510, 541, 572, 603};
constexpr std::size_t bank_address_size = 31;
constexpr std::size_t branch_code_at = 734, branch_code_size = 10;

template <std::size_t N>
std::string note_legal_paper_text(const char (&field)[N]) {
  return std::string(row_text(field));
}

// Reads raw bytes of the row at a fixed position; strnlen stops at the part's size, so a full part
// without a zero byte does not run into the next one.
std::string row_part(const slcust_rec& row, std::size_t at, std::size_t size) {
  const char* start = reinterpret_cast<const char*>(&row) + at;
  return std::string(start, strnlen(start, size));
}

// Right-aligned in twenty characters, unlike the other header amounts: 1234.5 with two decimals
// gives thirteen blanks and "1234.50".
std::string note_legal_paper_amount(double value, int decimals) {
  char out[48];
  std::snprintf(out, sizeof out, "%20.*f", decimals, value);
  return out;
}

// Takes the decimals back out of the document's value format: in "%-20.2f" the text after the
// point is "2f", which atoi reads as 2. This keeps the legal-paper amounts in step with
// set_currency.
int value_decimals(const note_run& run) {
  const char* point = std::strchr(run.currency.value_format, '.');
  return point ? std::atoi(point + 1) : 2;
}

// A form that is not set has no fields.
bool has_field(const char* form, const char* field) { return form && print_field_exists(form, field) != 0; }

// Elements of the field's array on the form; 0 when the form lacks it.
int field_elements(const char* form, const char* field) {
  int value = 0, line = 0, column = 0, width = 0, block = 0, elements = 0, right = 0, page = 0;
  char name[32];
  std::snprintf(name, sizeof name, "%s", field);
  // An enquiry result of 1 means the field was found. A found field without an element count is
  // taken as one element, which leaves 0 to mean that the form lacks it.
  if (PFieldenq(form, &value, name, &line, &column, &width, &block, &elements, &right, &page) != 1) return 0;
  return elements > 0 ? elements : 1;
}

// Gives the highest number found on either heading form, not how many there are: with fields 1, 2
// and 5 the result is 5, so the search must run to the maximum and not stop at the first gap.
int numbered_fields(const note_run& run, const char* pattern) {
  int count = 0;
  for (int i = 1; i <= lp_instalment_max; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, pattern, i);
    if (has_field(run.forms.head_1, name) || has_field(run.forms.head_2, name)) count = i;
  }
  return count;
}

// The carrier: the third party's when the order names one, else the
// order's first shipper.
void carrier_fields(const note_run& run, note_fields& fields, plsuppl_rec* carrier_lp) {
  const note_legal_paper& lp = run.legal;
  const std::string code = lp.third_party ? note_legal_paper_text(lp.header.lp2_freight_comp) : note_legal_paper_text(run.header.customer_codes[1]);
  plsupp_rec carrier{};
  char key[121];
  // The key is padded with blanks, or cut, to eight characters, and serves both supplier tables.
  std::snprintf(key, sizeof key, "%-8.8s", code.c_str());
  // Without a code neither table is read, and the fields below are still bound, with the empty
  // texts of the zeroed row.
  if (!blank_text(code.c_str(), code.size() + 1)) {
    // A failed read resets the row so that nothing partly filled is printed.
    if (!FileRead(plsupp_file, 1, "D", 1, key, 0, &carrier, 0)) carrier = plsupp_rec{};
    if (!lp_read(1, 0, key, 0, carrier_lp, lp_record::supplier)) *carrier_lp = plsuppl_rec{};
  }
  fields.add("freight_name_lp", note_legal_paper_text(carrier.name));
  char name[32];
  for (int i = 0; i < 5; ++i) {
    std::snprintf(name, sizeof name, "freight_add%d_lp", i + 1);
    fields.add(name, note_legal_paper_text(carrier.address[i]));
  }
  fields.add("freight_add6_lp", note_legal_paper_text(carrier.postcode));
  fields.add("freight_state_lp", note_legal_paper_text(carrier_lp->state));
}

void operation_fields(const note_run& run, note_fields& fields) {
  const opheadl_rec& h = run.legal.header;
  ceopcod_rec operation{};
  char key[121];
  // One character of transit code and two of use code, each padded: "6" and "12" give "612".
  std::snprintf(key, sizeof key, "%-1.1s%-2.2s", h.transit_code, h.use_code);
  // Without the operation's row the codes still print, with empty descriptions.
  if (!lp_read(1, 0, key, 0, &operation, lp_record::operation_code)) operation = ceopcod_rec{};
  fields.add("transit_code_lp", note_legal_paper_text(h.transit_code));
  fields.add("use_code_lp", note_legal_paper_text(h.use_code));
  fields.add("desc_of_op_lp", note_legal_paper_text(operation.description));
  fields.add("nature_of_op_lp", note_legal_paper_text(operation.nature_of_op));
}

// The heading's tax comments: each line with its object when the object
// changed since the comment printed before it.
void tax_comment_fields(note_run& run, note_fields& fields) {
  note_legal_paper& lp = run.legal;
  // Nothing to do when neither heading form has the comment field or no list was built for the
  // order.
  if (lp.comment_slots == 0 || !list_created(&lp.comments)) return;
  lp_comment_entry entry{};
  char key[40] = "";
  int i = 1;
  // Each call starts again from the first entry and stops at the number of elements the form
  // offers, so entries beyond that are not bound here.
  for (int more = list_read(&lp.comments, "F", 0, key, &entry); more && i <= lp.comment_slots;
       more = list_read(&lp.comments, "N", 0, key, &entry), ++i) {
    const std::string object(entry.key, strnlen(entry.key, object_length));
    // The object is bound only at the subscript where it changes: for objects A, A, B it appears
    // at 1 and 3, with the comment texts at 1, 2 and 3. As last_object is kept in the run, the
    // first entry goes without its object when it equals the last one handled by the call before.
    if (object != lp.last_object) fields.add("tax_comm_obj_lp", note_legal_paper_text(entry.source), i);
    lp.last_object = object;
    fields.add("tax_comments_lp", note_legal_paper_text(entry.text), i);
  }
}

// The packages of the order: their counts and types, and their
// descriptions.
void package_fields(note_run& run, note_fields& fields) {
  LinkedList* packages = &run.legal.packages;
  lp_package_entry entry{};
  char key[40] = "";
  // With no list or an empty one, neither package field is bound.
  if (!list_created(packages) || !list_read(packages, "F", 0, key, &entry)) return;
  std::string counts, types;
  // The first entry was already read by the check above, so the body runs before the next read.
  do {
    char part[96];
    // Two entries give "2 BOX, 3 PAL"; the separator is left out as long as the text is still
    // empty. Each piece is cut to the 95 characters the buffer holds.
    std::snprintf(part, sizeof part, "%s%d %s", counts.empty() ? "" : ", ", entry.count, note_legal_paper_text(entry.type).c_str());
    counts += part;
    std::snprintf(part, sizeof part, "%s%s", types.empty() ? "" : ", ", note_legal_paper_text(entry.description).c_str());
    types += part;
  } while (list_read(packages, "N", 0, key, &entry));
  // Both texts are cut at 240 characters, which may fall in the middle of an entry.
  fields.add("pack_and_qty_lp", counts.substr(0, pack_text_size));
  fields.add("pack_types_lp", types.substr(0, pack_text_size));
}

// The total in words, in the document's currency, on the form that has it.
void amount_in_words(note_run& run, note_fields& fields, const std::string& total) {
  note_legal_paper& lp = run.legal;
  // Cleared for each document, so that without a form for the words the two lines are bound empty
  // and do not repeat the previous total.
  std::memset(lp.words, 0, sizeof lp.words);
  if (lp.words_form) {
    // A document without a currency of its own is worded in the base currency.
    const std::string currency = run.currency.currency.empty() ? run.currency.base : run.currency.currency;
    cheque_amount_words(lp.words, currency.c_str(), SysKeyValue("CEFILESDD", "10"), total.c_str(), lp.words_form);
  }
  fields.add("line1", lp.words[0]);
  fields.add("line2", lp.words[1]);
}

void bank_fields(const slcust_rec& customer, note_fields& fields) {
  fields.add("bank_account_lp", row_part(customer, bank_account_at, bank_account_size));
  fields.add("bankname_lp", row_part(customer, bank_name_at, bank_name_size));
  char name[32];
  for (int i = 0; i < 4; ++i) {
    std::snprintf(name, sizeof name, "bank_address%d_lp", i + 1);
    fields.add(name, row_part(customer, bank_address_at[i], bank_address_size));
  }
  fields.add("branch_code_lp", row_part(customer, branch_code_at, branch_code_size));
  fields.add("bank_sort_code_lp", row_part(customer, bank_code_at, bank_code_size));
}

}  // namespace

// Asks the heading forms once what they can hold, so the heading fields can be limited to it. The
// form names must be set before this runs; with legal paper off the counts stay as they are.
void ship_head_lp_field_counts(note_run& run) {
  note_legal_paper& lp = run.legal;
  if (!lp.on) return;
  lp.comment_slots = field_elements(run.forms.head_1, "tax_comments_lp");
  // The second heading form is asked only when the first lacks the comment field.
  if (lp.comment_slots == 0) lp.comment_slots = field_elements(run.forms.head_2, "tax_comments_lp");
  lp.instalments = lp_instalment_fields{};
  lp.instalments.due_date_count = numbered_fields(run, "due_date%d_lp");
  lp.instalments.amount_count = numbered_fields(run, "cp_amount%d_lp");
  lp.instalments.sequence_count = numbered_fields(run, "sequence_no%d_lp");
  // Keeps the first heading form with a "line1" field; null tells amount_in_words that no form
  // wants the words.
  lp.words_form = has_field(run.forms.head_1, "line1")   ? run.forms.head_1
                  : has_field(run.forms.head_2, "line1") ? run.forms.head_2
                                                         : nullptr;
}

void legal_paper_header_read(note_run& run) {
  note_legal_paper& lp = run.legal;
  // Everything belonging to an order is reset before the early returns, so an order without legal
  // paper cannot inherit the previous order's third party or totals.
  lp.header = opheadl_rec{};
  lp.header_found = false;
  lp.third_party = lp.third_party_found = false;
  lp.third_party_row = slcust_rec{};
  // The two flags differ: mode holds for despatch notes too and brings in the third party's
  // accounts and address, while on is for ship notes only and governs the lists and the
  // legal-paper fields.
  lp.mode = LegalPaperMode() != 0;
  lp.on = lp.mode && run.doc_kind == note_kind::ship_note;
  if (!lp.mode) return;
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", run.order_no.c_str());
  // Uses the slot that the rewrite and unlock functions below also name, so the three must keep to
  // the same one.
  lp.header_found = lp_read(1, header_update_slot, key, 1, &lp.header, lp_record::order_header) != 0;
  if (!lp.header_found) {
    // A missing row is normal for an order without legal-paper data; any other storage error is
    // passed on as a failure of the run.
    if (!dbstatus::no_row(*Geterrcode())) note_storage_failed(*Geterrcode());
    lp.header = opheadl_rec{};
    return;
  }
  const std::string third_party = note_legal_paper_text(lp.header.third_party);
  // Says that the order names a third party; whether its customer row exists is kept apart in
  // third_party_found, as some fields need only the name.
  lp.third_party = !blank_text(third_party.c_str(), third_party.size() + 1);
  if (lp.third_party)
    lp.third_party_found = document_customer(run.customer_handle, third_party.c_str(), &lp.third_party_row);
}

// True also when the order has no legal-paper row, since there is then nothing to write. Otherwise
// it depends on a write result of -1.
bool legal_paper_header_rewrite(note_run& run) {
  return !run.legal.header_found ||
         lp_write(lp_write_rewrite, header_update_slot, &run.legal.header, lp_record::order_header) == -1;
}

void legal_paper_header_unlock(note_run& run) {
  // Depends on the mode and not on the row having been found, so the slot is also released after a
  // read that found nothing.
  if (run.legal.mode) lp_unlock(header_update_slot, lp_record::order_header);
}

int legal_paper_letters_open(note_run& run) {
  char path[512];
  // DA0417 decides both the directory and the file name, and the two must be switched together.
  evalpath(path, SysKeyValue(UsingDA0417() ? "CMFILESDD" : "SLFILESDD", "10"),
           UsingDA0417() ? "cmletts.m" : "sllett.m");
  const int status = AOpen(path, nullptr, 0, &run.legal.letters_handle, 0, 0);
  // A failed open leaves -1 in the handle, which legal_paper_finish takes as nothing to close; the
  // caller gets the status to judge the failure.
  if (status < 0) run.legal.letters_handle = -1;
  return status;
}

void legal_paper_lists_build(note_run& run) {
  note_legal_paper& lp = run.legal;
  if (!lp.on) return;
  // The previous order's lists are released before new ones are built, so entries of two orders do
  // not mix and no list is lost.
  legal_paper_lists_free(run);
  lp_document_lists(run.order_no.c_str(), FileHandle(opcomm_file, 1), FileHandle(cenacode_file, 1), lp.letters_handle,
                    run.head_handle, FileHandle(opheadl_file, 1), run.line_handle, FileHandle(opdetl_file, 1),
                    &lp.comments, &lp.packages, &lp.payments, comment_width);
}

void legal_paper_lists_free(note_run& run) {
  // Lists that were not created are skipped, so this may be called before the first build.
  for (LinkedList* list : {&run.legal.comments, &run.legal.packages, &run.legal.payments})
    if (list_created(list)) list_free(list);
}

void legal_paper_finish(note_run& run) {
  legal_paper_lists_free(run);
  if (run.legal.letters_handle >= 0) dbi_close(run.legal.letters_handle, 0);
  // Marks the handle as closed, so a second call does not close it again.
  run.legal.letters_handle = -1;
}

// Null tells callers to use the order's own data. The pointer leads into the run, so what it shows
// changes with the next legal_paper_header_read.
const slcust_rec* legal_paper_customer(const note_run& run) {
  return run.legal.mode && run.legal.third_party_found ? &run.legal.third_party_row : nullptr;
}

void legal_paper_header_fields(note_run& run, note_fields& fields) {
  note_legal_paper& lp = run.legal;
  if (!lp.on) return;
  const opheadl_rec& h = lp.header;
  const int decimals = value_decimals(run);
  // With a base amount of 1000, a discount of 50 and an IPI tax of 95, the product value is 950
  // and the invoice value 1045. Freight, insurance and other expenses are printed as separate
  // fields and are not added here.
  const double product_value = lp.base_amount - h.icms_disc_tot;
  const double invoice_value = product_value + h.ipi_tax_tot;
  // Serves the bank details at the end: the third party's when its row was found, else those of
  // the run's customer.
  const slcust_rec& customer = lp.third_party_found ? lp.third_party_row : run.customer;

  // Exactly one of the two fields is bound, chosen by the first two characters of the order
  // number; the message of the same name supplies its text.
  fields.add(run.order_no.compare(0, 2, "CN") == 0 ? "in_lp" : "out_lp",
             fmsg(run.order_no.compare(0, 2, "CN") == 0 ? "in_lp" : "out_lp", 0));
  operation_fields(run, fields);
  plsuppl_rec carrier_lp{};
  // Also fills carrier_lp, from which the carrier's state is printed.
  carrier_fields(run, fields, &carrier_lp);
  fields.add("invoice_date_lp", note_legal_paper_text(run.header.invoice_date));
  fields.add("hour_of_ship_lp", note_legal_paper_text(h.hour_of_ship));
  fields.add("min_of_ship_lp", note_legal_paper_text(h.min_of_ship));
  fields.add("vehicle_state_lp", note_legal_paper_text(h.vehicle_state));
  fields.add("mode_of_tran_lp", note_legal_paper_text(h.mode_of_tran));
  fields.add("surcharge_lp", note_legal_paper_text(h.surcharge));
  // The same choice between licence and vehicle reference as in header_details, bound under the
  // legal-paper name.
  fields.add("vehicle_ref_lp", lp.third_party ? note_legal_paper_text(h.lp2_licence) : note_legal_paper_text(run.header.vehicle_ref));
  fields.add("label_name_lp", note_legal_paper_text(h.label_name));
  fields.add("label_no_lp", note_legal_paper_text(h.label_no));

  fields.add("tot_prod_val_lp", note_legal_paper_amount(product_value, decimals));
  fields.add("icms_base_val_lp", note_legal_paper_amount(h.icms_base_val, decimals));
  fields.add("icms_tax_tot_lp", note_legal_paper_amount(h.icms_tax_tot, decimals));
  fields.add("icms_disc_tot_lp", note_legal_paper_amount(h.icms_disc_tot, decimals));
  fields.add("ipi_tax_tot_lp", note_legal_paper_amount(h.ipi_tax_tot, decimals));
  fields.add("freight_tot_lp", note_legal_paper_amount(h.freight_val, decimals));
  fields.add("insurance_tot_lp", note_legal_paper_amount(h.insurance_val, decimals));
  fields.add("other_exp_tot_lp", note_legal_paper_amount(h.other_expenses, decimals));
  fields.add("gross_weight_lp", note_legal_paper_amount(lp.third_party ? h.lp2_gross_wt : h.gross_wt, decimals));
  fields.add("net_weight_lp", note_legal_paper_amount(run.header.shipping_amount, decimals));
  char state[8];
  // A state of one character is right-aligned in two.
  std::snprintf(state, sizeof state, "%2s", lp.third_party ? h.del_state2 : h.del_state);
  fields.add("del_state_lp", state);
  // Rounding to six decimals lets a remainder of calculation such as 0.0000004 count as zero.
  const auto rounded = [](double value) { return std::round(value * 1e6) / 1e6; };
  // Base and value print as a pair: if either is zero, neither field is bound.
  if (rounded(h.icms_sub_base) != 0 && rounded(h.icms_sub_val) != 0) {
    fields.add("icms_sub_base_lp", note_legal_paper_amount(h.icms_sub_base, decimals));
    fields.add("icms_sub_val_lp", note_legal_paper_amount(h.icms_sub_val, decimals));
  }
  tax_comment_fields(run, fields);
  package_fields(run, fields);
  // Uses the instalment counts that ship_head_lp_field_counts took from the heading forms.
  lp_payment_fields(&lp.instalments, &lp.payments, fields.counter());

  // The invoice total is shown, and written in words, in local decimals.
  const std::string total = note_legal_paper_amount(invoice_value, SysKeyInt("LOCALDEC", "00"));
  fields.add("tot_inv_val_lp", total);
  // The words are made from the very text printed as the total, so figure and words agree in their
  // rounding.
  amount_in_words(run, fields, total);
  bank_fields(customer, fields);
}
