// The tail of an invoice or credit note: the block "tail_details" with the
// totals, settlement texts, VAT analysis, addresses and references.
#include "src/invoicing/print/tail_section.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/core/output/messages.h"
#include "platform/core/output/print.h"
#include "platform/globals/globals.h"
#include "platform/salestax/salestax.h"
#include "src/common/general_text.h"
#include "src/cheques/cheque_words/cheque_words.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/using_da.h"
#include "src/invoicing/driver/document_support.h"
#include "src/invoicing/loop/invoice_start.h"
#include "src/invoicing/print/line_section.h"
#include "src/invoicing/print/line_section_internal.h"
#include "src/invoicing/print/page_header.h"
#include "src/invoicing/print/print_field_sets.h"
#include "src/invoicing/print/print_fields.h"
#include "src/invoicing/print/print_keys.h"
#include "src/invoicing/print/supp_vat_table.h"
#include "src/invoicing/run/invoice_run.h"
#include "src/orderentry/invoice/print/alt_curr_print_list.h"
#include "src/orderentry/invoice/print_fields/doc_print_fields.h"
#include "src/tax/australian/australian_tax_header.h"
#include "src/tax/intphase.h"

// Gathers the tail into one field list and prints it as the block "tail_details", followed by
// charges and payment types. tail_section_print first fills the VAT texts and captions in the run
// state, then lets each helper add its fields to a static list that accepts what "print_form4"
// has. Routines given f.counter() declare past that filter and bind values held outside the list,
// which must last until the block has printed. The VAT figures go out as numbered fields, as array
// elements or in a separate table, depending on the keys.
std::string distribution_total_text(const invoice_run& run, int unit) {
  const distribution_units& units = run.dist_units;
  if (blank(units.units[unit], sizeof units.units[unit])) return "";
  char text[48];
  // The unit's own decimals set both the rounding and the format: 12.5 with 2 decimals becomes
  // "12.50", left-aligned in 20 characters.
  std::snprintf(text, sizeof text, "%-20.*f", units.decimals[unit],
                vemoround(run.dist_amounts[unit], units.decimals[unit], 0));
  return text;
}

namespace {

std::string tail_section_named(const char* prefix, int number) { return prefix + std::to_string(number); }
std::string alt_total(const char* text) { return alt_curr_print_list(text, 'T', -1); }

// aus_sale_type_i answers -1 for this case. It makes the gross total stand for the goods total and
// leaves out the numbered VAT fields and the sales tax fields.
bool tax_inclusive(invoice_run& run) { return UsingDA0418() && aus_sale_type_i(&run.head) == -1; }

// Slot 0 holds the first term and goes under the plain names; the tiers in slots 1 to 3 have
// numbered ones.
void settlement_fields(invoice_run& run, print_fields& f) {
  const invoice_print_state& p = run.print;
  f.add("settamt", p.settamt[0]);
  f.add("settamt_alt", alt_total(p.settamt[0]));
  f.add("settpc", p.settpc[0]);
  f.add("setdate", p.setdate[0]);
  f.add("duedate", column(run.due_date));
  f.add("settmsg1", p.settmsg[0]);
  f.add("settmsg2", p.settmsg[1]);
  f.add("cnsettmsg1", p.cnsettmsg[0]);
  f.add("cnsettmsg2", p.cnsettmsg[1]);
  // At phase 0 the tail keeps to the first term and the first two messages of each kind.
  if (intphase_check() == 0) return;
  // Amounts and percentages are numbered one above their slot, so slot 1 becomes "settamt2".
  for (int i = 1; i <= 3; ++i) f.add(tail_section_named("settamt", i + 1).c_str(), p.settamt[i]);
  for (int i = 1; i <= 3; ++i) f.add(tail_section_named("settpc", i + 1).c_str(), p.settpc[i]);
  // Dates are numbered by the slot itself: slot 1 is "setdate1", next to "settamt2" of the same
  // tier.
  for (int i = 1; i <= 3; ++i) f.add(tail_section_named("setdate", i).c_str(), p.setdate[i]);
  for (int i = 2; i < 8; ++i) f.add(tail_section_named("settmsg", i + 1).c_str(), p.settmsg[i]);
  for (int i = 2; i < 8; ++i) f.add(tail_section_named("cnsettmsg", i + 1).c_str(), p.cnsettmsg[i]);
}

void total_fields(invoice_run& run, print_fields& f) {
  const tail_value_set& t = run.tail_texts;
  static char words[10][amount_word_line_size];
  // The words are made from the gross text in the document's currency, with "print_form4" as the
  // form.
  cheque_amount_words(words, column(run.doc_curr).c_str(), SysKeyValue("CEFILESDD", "10"), t.gross, "print_form4");
  f.add("line1", words[0]);
  f.add("line2", words[1]);
  if (print_keys(run).split_value) {
    char whole[64] = "", fraction[64] = "";
    // Trimmed first, so that trailing blanks of the total do not end up in "fract_part".
    split_at_char(trim_right(column(t.gross)).c_str(), whole, fraction, '.');
    f.add("whole_part", whole);
    f.add("fract_part", fraction);
  }
  // With tax included, "totamt" and "totval" both show the gross total, and no VAT total, base
  // amount, advance or balance is declared.
  if (tax_inclusive(run)) {
    f.add("totamt", t.gross);
    f.add("totamt_alt", alt_total(t.gross));
    f.add("sales_tax_inc", fmsg("inclusive", 0));
    f.add("totval", t.gross);
    f.add("totval_alt", alt_total(t.gross));
  } else {
    f.add("totamt", t.goods);
    f.add("totvat", t.vat);
    f.add("totval", t.gross);
    f.add("totamt_alt", alt_total(t.goods));
    f.add("totvat_alt", alt_total(t.vat));
    f.add("totval_alt", alt_total(t.gross));
    f.add("totamt_base", base_amount_text(run, t.goods));
    f.add("totvat_base", base_amount_text(run, t.vat));
    f.add("totval_base", base_amount_text(run, t.gross));
    if (UsingDA0688()) {
      f.add("advval", run.advance_text);
      f.add("netval", run.balance_text);
    }
  }
  if (UsingDA0690()) {
    char surcharge[32];
    std::snprintf(surcharge, sizeof surcharge, run.val_fmt, run.head_x.tot_surcharge);
    f.add("tot_surcharge_pr", fmsg("tot_surcharge_pr", 0));
    f.add("totsur", surcharge);
  }
  f.add("totwt", t.weight);
}

// The numbered VAT fields of the first four (with DA0464 all ten) entries.
void numbered_vat_fields(invoice_run& run, print_fields& f) {
  const print_key_set& keys = print_keys(run);
  // Leaves the numbered fields out under the same key test that makes tail_section_print print the
  // supplementary table, so the codes appear there instead.
  if ((keys.supp_vat && !keys.supp_vat_tail) || tax_inclusive(run)) return;
  const tail_value_set& t = run.tail_texts;
  const invoice_print_state& p = run.print;
  for (int i = 0; i < 4; ++i) f.add(tail_section_named("lvat_value", i + 1).c_str(), p.lvat_value[i]);
  for (int i = 0; i < 4; ++i) f.add(tail_section_named("vatcod", i + 1).c_str(), p.vat_code[i]);
  // The description is an array element while its neighbours have numbered names. add copies it
  // before the next lookup reuses the shared buffer.
  for (int i = 0; i < 4; ++i) f.add("vatcod_desc", vat_code_desc(run, p.vat_code[i]), i + 1);
  for (int i = 0; i < 4; ++i) f.add(tail_section_named("vat_rate", i + 1).c_str(), t.rate[i]);
  for (int i = 0; i < 4; ++i) f.add(tail_section_named("vat_amount", i + 1).c_str(), t.vat_col[i]);
  for (int i = 0; i < 4; ++i) f.add(tail_section_named("vat_value", i + 1).c_str(), t.goods_col[i]);
  if (!UsingDA0464()) return;
  for (int i = 4; i < 10; ++i) f.add(tail_section_named("vatcod", i + 1).c_str(), p.vat_code[i]);
  for (int i = 4; i < 10; ++i) f.add(tail_section_named("vat_rate", i + 1).c_str(), t.rate[i]);
  for (int i = 4; i < 10; ++i) f.add(tail_section_named("vat_amount", i + 1).c_str(), t.vat_col[i]);
  for (int i = 4; i < 10; ++i) f.add(tail_section_named("vat_value", i + 1).c_str(), t.goods_col[i]);
  // Starts at entry 0, unlike the loops around it, because the first four entries have had no
  // totals declared yet.
  for (int i = 0; i < 10; ++i) f.add(tail_section_named("totval_cd", i + 1).c_str(), t.total_col[i]);
  for (int i = 4; i < 10; ++i) f.add("vatcod_desc", vat_code_desc(run, p.vat_code[i]), i + 1);
}

// The document's three sales-tax codes (DA0460), beside the VAT fields:
// amounts in the local format, blank when they round to nothing.
void sales_tax_fields(invoice_run& run, print_fields& f) {
  const print_key_set& keys = print_keys(run);
  if (!UsingDA0460() || (keys.supp_vat && !keys.supp_vat_tail) || tax_inclusive(run)) return;
  // An empty code or three blanks count as no document currency.
  const bool currency = run.doc_curr[0] != '\0' && std::strncmp(run.doc_curr, "   ", 3) != 0;
  for (int i = 0; i < 3; ++i) {
    const int e = i + 1;
    // The codes sit 4 bytes apart, at offsets 0, 4 and 8, and at most 3 characters of each are
    // used.
    const char* code = run.head_x.stax_code + 4 * i;
    f.add("tax_code", std::string(code, strnlen(code, 3)).c_str(), e);
    f.add("tax_description", run.stax_desc[i], e);
    char amount[48] = "";
    // Tested after rounding: with 2 local decimals, 0.004 leaves the amount empty, where
    // formatting alone would print a zero.
    if (vemoround(run.head_x.stax_amount[i], run.local_dec, 0) != 0)
      std::snprintf(amount, sizeof amount, run.loc_fmt, run.head_x.stax_amount[i]);
    f.add("tax_amount", amount, e);
    char foreign[48] = "";
    // Unlike the local amount, the foreign one is not tested for zero and prints whenever the
    // document has a currency and DA0525 is on.
    if (UsingDA0525() && currency) std::snprintf(foreign, sizeof foreign, run.doc_fmt, run.head_x.stax_amountf[i]);
    f.add("tax_amountf", foreign, e);
    // Converted from the local text, so a blank local amount also leaves this one blank.
    f.add("tax_amount_alt", amount[0] ? alt_total(amount).c_str() : "", e);
  }
}

void header_columns(invoice_run& run, print_fields& f) {
  const ophead_rec& h = run.head;
  document_number_fields(run, f);
  f.add("invref", column(h.customer_inv));
  f.add("delref", column(h.customer));
  f.add("delref1", column(h.customer_stat));
  for (int i = 0; i < 3; ++i) f.add(tail_section_named("delivery_address", i + 1).c_str(), column(h.address[i]));
  if (UsingDA0263() && GetCountryInd(column(h.customer).c_str()) != 0) {
    f.add("delivery_address4", column(run.tax_addresses[1]));
  } else {
    f.add("delivery_address4", column(h.address[3]));
    f.add("delivery_address5", column(h.address[4]));
  }
  if (UsingDA0820()) f.add("delivery_postcode", column(run.head_x.postcode));
  for (int i = 0; i < 6; ++i) f.add(tail_section_named("company_address", i + 1).c_str(), column(run.comp_addr[i]));
  for (int i = 0; i < 3; ++i) f.add(tail_section_named("invoice_address", i + 1).c_str(), column(run.inv_address[i]));
  const std::string invref = trim_right(column(h.customer_inv));
  if (UsingDA0263() && !invref.empty() && GetCountryInd(invref.c_str()) != 0) {
    f.add("invoice_address4", column(run.tax_addresses[2]));
  } else {
    f.add("invoice_address4", column(run.inv_address[3]));
    f.add("invoice_address5", column(run.inv_address[4]));
    f.add("invoice_postcode", column(run.inv_postcode));
  }
  f.add("terr", column(h.territory));
  f.add("class", column(h.class_));
  f.add("region", column(h.region));
}

void caption_fields(invoice_run& run, print_fields& f) {
  const invoice_print_state& p = run.print;
  f.add("pageno", p.pageno);
  f.add("invpage", p.invpage);
  f.add("exes", p.crn_caption1);
  f.add("creditnote_message", p.crn_caption2);
  f.add("duedate", column(run.due_date));
  if (UsingDA0659()) {
    f.add("currcode", alt_curr_print_list("", 'C', 0));
    f.add("alt_currcode", alt_curr_print_list("", 'A', 0));
  } else {
    f.add("currcode", column(run.doc_curr));
  }
  // No gettime call is made in this function, so it shows the date and time the latest call left
  // behind.
  f.add("spool_date", Getsysdate());
  f.add("spool_time", Getsystime());
  f.add("vat_reg_no", column(run.cust_vat_reg));
  f.add("vat_exempt_no", column(run.cust_vat_exempt));
  f.add("spool_date", Getsysdate());
  f.add("spool_time", Getsystime());
  if (print_keys(run).letters_installed) f.add("pay_term_desc", column(run.terms_text));
  f.add("shipno", column(run.head.shipno));
  // Goes through the counter and so bypasses the form filter: all five bank fields are declared
  // whenever run.bank_fields is set.
  if (run.bank_fields) bank_fields_use(run, f.counter());
  f.add("copy_type", p.copy_type);
  if (UsingDA0689()) registration_fields(run, f);
}

void reference_fields(invoice_run& run, print_fields& f) {
  doc_header_print_fields(&run.head, &run.doc_addresses, f.counter(), nullptr, 0);
  if (own_order_ship_fields(run)) {
    invoice_print_state& p = run.print;
    // Uses the same record as the page header, so the history is not read again while the order is
    // unchanged.
    ship_ref_load(column(run.head.order_no).c_str(), p.ship_ref);
    ship_fields_use(p.ship_ref, f.counter(), p.ship_to_msg, false);
  }
  // Without an order discount all three fields stay undeclared, so no caption appears next to an
  // empty amount.
  if (run.head.order_discount != 0) {
    char discount[32];
    std::snprintf(discount, sizeof discount, run.val_fmt, run.head.order_discount);
    f.add("discdesc", fmsg("discount_msg", 0));
    f.add("orddisc", discount);
    f.add("orddisc_alt", alt_total(discount));
  }
  if (UsingDA0743()) {
    for (int i = 0; i < 5; ++i)
      f.add(tail_section_named("distribution_unit_", i + 1).c_str(), column(run.dist_units.units[i]));
    // A blank unit still declares its quantity field, with an empty text.
    for (int i = 0; i < 5; ++i)
      f.add(tail_section_named("distribtn_unit_qty_", i + 1).c_str(), distribution_total_text(run, i));
  }
}

// The VAT analysis as array fields, element i for entry i.
void vat_array_fields(invoice_run& run, print_fields& f) {
  const tail_value_set& t = run.tail_texts;
  const invoice_print_state& p = run.print;
  // Offers all ten entries whatever the keys say. The form filter drops elements the form lacks:
  // an array of 4 takes entries 0 to 3 and refuses elements 5 to 10.
  for (int i = 0; i < invoice_vat_entries; ++i) {
    const int e = i + 1;
    f.add("lvat_value", p.lvat_value[i], e);
    f.add("vatcod", p.vat_code[i], e);
    f.add("vatcode_desc", vat_code_desc(run, p.vat_code[i]), e);
    f.add("vat_rate", t.rate[i], e);
    f.add("vat_amount", t.vat_col[i], e);
    f.add("vat_value", t.goods_col[i], e);
    f.add("totval_cd", t.total_col[i], e);
    const char* texts[3] = {t.vat_col[i], t.goods_col[i], t.total_col[i]};
    const char* names[3] = {"vat_amount", "vat_value", "totval_cd"};
    // Blank amounts get no alternative or base field, here and in the loop below, so no conversion
    // is made from an empty text.
    for (int k = 0; k < 3; ++k)
      if (!trim_right(texts[k]).empty()) f.add((std::string(names[k]) + "_alt").c_str(), alt_total(texts[k]), e);
    for (int k = 0; k < 3; ++k)
      if (!trim_right(texts[k]).empty())
        f.add((std::string(names[k]) + "_base").c_str(), base_amount_text(run, texts[k]), e);
  }
}

}  // namespace

// Prints the whole tail and returns 0 in every case.
int tail_section_print(invoice_run& run) {
  // Must run before the supplementary table and the field helpers, which read the VAT texts it
  // prepares.
  vat_texts_fill(run);
  doc_captions(run);
  const print_key_set& keys = print_keys(run);
  // Printed before the tail's list is started, so the table and its new page come ahead of
  // "tail_details".
  if (keys.supp_vat && !keys.supp_vat_tail) supp_vat_table_print(run);
  static print_fields f;
  // Empties the static list of the previous document and limits it to fields the form has.
  f.restart(0, "print_form4");
  f.add("msg1", run.special_1);
  f.add("msg2", run.special_2);
  f.add("end_msg1", run.end_1);
  f.add("end_msg2", run.end_2);
  settlement_fields(run, f);
  total_fields(run, f);
  numbered_vat_fields(run, f);
  sales_tax_fields(run, f);
  header_columns(run, f);
  caption_fields(run, f);
  reference_fields(run, f);
  vat_array_fields(run, f);
  const std::string order_no = column(run.head.order_no);
  // f.count() also covers the fields declared through the counter, so it has to be read after the
  // last helper.
  print_charged_block(run, "print_form4", "tail_details", order_no.c_str(), f.count());
  print_charge_section(run, "print_form4", "T", order_no.c_str());
  if (UsingDA0417()) print_payment_types(run, "temp_pay_type4");
  return 0;
}
