// Document totals of an invoice after its lines: the order discount with its
// VAT and postings, VAT rounding by code or by the run's rounding mode, the
// letters VAT list, the tail texts, the advance payment, the local-currency
// figures and the run totals by document kind.
#include "src/invoicing/driver/invoice_totals.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/values/fixed_field.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/output/print.h"
#include "platform/globals/globals.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/list/linked_list.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/discounts/tax/vat_analysis.h"
#include "src/invoicing/driver/discount_vat.h"
#include "src/invoicing/driver/document_support.h"
#include "src/invoicing/loop/doc_output.h"
#include "src/invoicing/loop/invoice_start.h"
#include "src/invoicing/loop/vat_tail.h"
#include "src/invoicing/posting/posting_analysis.h"
#include "src/invoicing/run/invoice_run.h"
#include "src/orderentry/invoice/print/alt_curr_print_list.h"
#include "src/pricing/vat/rounding_rules.h"

namespace {

// Closes a document once its lines are in: the order discount joins the document amounts and the
// VAT analysis, the VAT may be rebuilt from that analysis, and the results become tail texts,
// local-currency figures and run totals. All steps share the invoice_run and its inv_ amounts, so
// their order in document_totals matters. Discount VAT has to be in the analysis before a rebuild,
// and the loc_ amounts have to be converted before run_totals adds them. Ledger entries pass
// through one set of post_ fields, filled by set_posting and sent by post_add.
double rounded(const invoice_run& run, double value) { return vemoround(value, run.doc_dec, 0); }

// Only fills the shared posting fields; nothing is posted until post_add. The EC nature and flag
// are reset to blank and "N", so a caller that needs other values must set them after this call.
void set_posting(invoice_run& run, const char* nominal, char type, const char* vat_code, double amount) {
  std::snprintf(run.post_nl, sizeof run.post_nl, "%s", nominal);
  run.post_type[0] = type;
  run.post_type[1] = '\0';
  std::snprintf(run.post_vat, sizeof run.post_vat, "%.3s", vat_code);
  run.post_amount = amount;
  std::snprintf(run.post_ec_nature, sizeof run.post_ec_nature, " ");
  std::snprintf(run.post_ec_flag, sizeof run.post_ec_flag, "N");
}

// A VAT amount posted to its code's account; a contra register ("C") posts
// the reverse to the contra account as well.
void post_vat_amount(invoice_run& run, const vat_account_choice& choice, double vat) {
  set_posting(run, choice.nominal, 'V', choice.code, vat);
  post_add(run);
  if (!run.da0370_on || run.vat_reg_kind != 'C') return;
  set_posting(run, choice.contra, 'V', choice.code, -vat);
  post_add(run);
  // Keeps the sum of the contra postings with their sign: VAT of 20 posts 20 and -20, and
  // contra_total falls by 20.
  run.contra_total += -vat;
}

// Rounds each amount separately before adding it. The gross is taken as passed, not worked out
// from goods and VAT, so the caller must supply three figures that agree.
void add_to_document(invoice_run& run, double goods, double vat, double gross) {
  run.inv_goods += rounded(run, goods);
  run.inv_vat += rounded(run, vat);
  run.inv_gross += rounded(run, gross);
}

// Split VAT: the discount carries no VAT of its own; its goods are spread
// over the document's VAT codes.
void split_vat_discount(invoice_run& run) {
  run.disc_goods = rounded(run, run.head.order_discount);
  run.disc_vat = 0;
  run.disc_gross = rounded(run, run.disc_goods);
  add_to_document(run, run.disc_goods, 0, run.disc_gross);
  set_posting(run, run.nl_disc.c_str(), 'G', run.disc_vat_code, run.disc_goods);
  if (!UsingDA0514()) spread_settlement_discount(run);
}

void taxed_discount(invoice_run& run) {
  // Has to run first, since the disc_ amounts added, analysed and posted below are its results.
  discount_figures(run);
  add_to_document(run, run.disc_goods, run.disc_vat + run.disc_supp_vat, run.disc_gross);
  if (run.indian_legal_paper) run.inv_excise += rounded(run, run.disc_excise);
  // The excise is part of the taxable base here. A supplementary code gets the same base under its
  // own entry: goods of 100 with excise of 10 give 110 under both codes.
  if (run.disc_goods != 0)
    vat_analysis_add(run.disc_vat_code, run.disc_vat_rate, run.disc_goods + run.disc_excise, run.disc_vat,
                     run.vat_analysis, 0);
  if (run.disc_supp_vat != 0)
    vat_analysis_add(run.disc_supp_code, run.supp_vat_rate, run.disc_goods + run.disc_excise, run.disc_supp_vat,
                     run.vat_analysis, 0);
  set_posting(run, run.nl_disc.c_str(), 'G', run.disc_vat_code, run.disc_goods);
  // Must follow set_posting, which has just reset both fields.
  run.post_ec_nature[0] = run.doc_ec_nature[0];
  run.post_ec_flag[0] = run.doc_ec_flag[0];
  if (!UsingDA0514()) post_add(run);
  const vat_account_choice choice = vat_account_of(run, run.disc_vat_code);
  const bool by_rule = run.da0370_on && choice.has_rounding_rule;
  // The discount's VAT is already in the analysis, and rebuild_vat posts from there when the
  // rounding mode is on or the code has a rule. Posting it here in those cases would post it
  // twice.
  if (run.disc_vat != 0 && !vat_round_on(run) && !by_rule) {
    // A copy of the code's choice in which only the account is replaced by the discount VAT
    // account; the code and contra account stay, so a contra register is still served.
    vat_account_choice posted = choice;
    std::snprintf(posted.nominal, sizeof posted.nominal, "%s", run.disc_vat_nl);
    post_vat_amount(run, posted, run.disc_vat);
  }
}

int vat_round_decimals() { return std::atoi(SysKeyValue("OPVATROUND", "10")); }

// Rebuilds the document VAT from the analysis: each code's VAT rounded by
// its rounding rule, or up by the run's rounding mode, and posted.
void rebuild_vat(invoice_run& run, bool by_mode) {
  // Starts again from zero because line and discount VAT are both in the analysis. Entries are
  // rounded in place, so later readers of the analysis see the rounded VAT.
  run.inv_vat = 0;
  for (auto& entry : run.vat_analysis) {
    if (entry.code[0] == '}' || entry.vat == 0) continue;
    const vat_account_choice choice = vat_account_of(run, entry.code);
    // Without the mode, only codes with a rounding rule are posted here. The others still count in
    // the total: a ruled entry rounded to 10.13 and an unruled 5.00 give inv_vat 15.13, with 10.13
    // posted.
    bool post = by_mode;
    if (by_mode) {
      entry.vat = vat_round(entry.vat, vat_round_decimals(), run.doc_dec);
    } else if (choice.has_rounding_rule) {
      double base_value = 0;
      apply_rounding_rule(&entry.vat, &base_value, choice.rounding_rule, run.doc_rate, run.local_dec, run.doc_dec,
                          run.vat_round, run.doc_curr);
      post = true;
    }
    run.inv_vat += entry.vat;
    if (!post) continue;
    post_vat_amount(run, choice, entry.vat);
    if (run.legal_paper) {  // legal paper reverses the VAT to the document's IPI contra code
      set_posting(run, run.doc_ipi_contra, 'V', choice.code, -entry.vat);
      post_add(run);
    }
  }
  // Replaces the gross instead of adjusting it, so anything to be added on top must come after
  // this. Goods 100, VAT 15.13 and excise 2 give 117.13 on Indian legal paper, 115.13 elsewhere.
  run.inv_gross = run.inv_goods + run.inv_vat + (run.indian_legal_paper ? run.inv_excise : 0);
}

void letters_vat_list(invoice_run& run) {
  // Drops the previous document's list, so its codes cannot appear in this one.
  if (list_created(&run.letter_vat_list)) list_free(&run.letter_vat_list);
  list_create_unique(&run.letter_vat_list, 36, 4);
  for (const auto& entry : run.vat_analysis) {
    if (entry.code[0] == '}') continue;
    char item[36] = {};
    std::memcpy(item, entry.code, 3);
    const double figures[4] = {entry.goods, entry.goods, entry.vat, entry.vat};
    // The item is the three-character code, a zero byte, then four doubles from offset 4, which
    // makes the 36 bytes. They are copied as bytes because that offset is not aligned for a
    // double.
    std::memcpy(item + 4, figures, sizeof figures);
    list_write(&run.letter_vat_list, item);
  }
}

void advance_payment(invoice_run& run) {
  ophead_rec header{};
  ophead_xstruct header_x{};
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", run.head.order_no);
  FXSelect(ophead_file, 872);
  // Without a header row the advance and balance texts stay as they were.
  if (readx(ophead_file, run.h_ophead, "D", 1, key, 0, &header, &header_x, 0, sizeof header, sizeof header_x) != 1)
    return;
  std::snprintf(run.advance_text, sizeof run.advance_text, run.loc_fmt, header_x.advance_amnt);
  // Needs the final gross, extra tax included: 120 less an advance of 50 leaves 70.
  std::snprintf(run.balance_text, sizeof run.balance_text, run.loc_fmt, run.inv_gross - header_x.advance_amnt);
}

bool invoice_totals_foreign_document(const invoice_run& run) {
  // An empty or blank currency counts as the base currency.
  return run.doc_curr[0] != '\0' && std::strncmp(run.doc_curr, "   ", 3) != 0 &&
         std::strncmp(run.doc_curr, run.base_curr.c_str(), 3) != 0;
}

void additional_tax_totals(invoice_run& run) {
  if (!UsingDA0460()) return;
  const bool invoice = std::strncmp(run.head.order_no, "CN", 2) != 0;
  (invoice ? run.tot_inv_tax : run.tot_crn_tax) += run.extra_tax;
  // The currency amount is kept in addition to the total above, not in place of it.
  if (UsingDA0525() && invoice_totals_foreign_document(run)) (invoice ? run.tot_inv_taxf : run.tot_crn_taxf) += run.extra_tax_fc;
}

void to_local_currency(invoice_run& run) {
  // Copies are converted in place below, so the inv_ amounts stay in document currency for the
  // totals by kind.
  run.loc_goods = run.inv_goods;
  run.loc_vat = run.inv_vat;
  run.loc_cost = run.inv_cost;
  run.loc_excise = run.inv_excise;
  const char* effective = run.head.effective_date;
  // An instant run converts at the order's effective date, or at the system date when that is
  // blank; other runs use the run's own effective date.
  if (run.instant && effective[0] != ' ' && effective[0] != '\0')
    std::snprintf(run.conv_date, sizeof run.conv_date, "%.8s", effective);
  else if (!run.instant)
    fill_fixed_field(run.conv_date, sizeof run.conv_date, "%s", run.eff_date);
  else
    std::snprintf(run.conv_date, sizeof run.conv_date, "%s", Getsysdate());
  amounts_to_local(run, &run.loc_goods, &run.loc_vat, &run.loc_cost, 0, run.conv_date, &run.loc_excise);
  // Cleared only after loc_excise has been taken, so that excise enters the totals by kind on
  // Indian legal paper alone.
  if (!run.indian_legal_paper) run.inv_excise = 0;
}

void run_totals(invoice_run& run) {
  const bool invoice = !run.is_credit;
  const double extra = UsingDA0525() && invoice_totals_foreign_document(run) ? run.extra_tax_fc : UsingDA0460() ? run.extra_tax : 0;
  // Local-currency totals keep the local decimals (a document currency
  // with fewer decimals would otherwise round them away); the totals by
  // kind hold document amounts.
  auto add_local = [&](double& total, double value) { total = vemoround(total + value, run.local_dec, 0); };
  // With no document decimals and two local ones, 10.40 plus 5.25 becomes 16 here but stays 15.65
  // in add_local.
  auto add = [&](double& total, double value) { total = rounded(run, total + value); };
  add_local(invoice ? run.tot_inv_value : run.tot_crn_value, run.loc_goods);
  add_local(invoice ? run.tot_inv_vat : run.tot_crn_vat, run.loc_vat);
  add_local(invoice ? run.tot_inv_amount : run.tot_crn_amount, run.loc_goods + run.loc_vat + extra);
  // One cost total serves both kinds: an invoice cost of 100 and a credit cost of 30 leave 70.
  add_local(run.tot_cost, invoice ? run.loc_cost : -run.loc_cost);
  if (run.indian_legal_paper) add_local(invoice ? run.tot_inv_excise : run.tot_crn_excise, run.loc_excise);
  const double kind_value =
      run.inv_goods + run.inv_vat + (invoice ? run.inv_excise : 0) + (UsingDA0460() ? run.extra_tax : 0);
  // The kinds exclude each other in this order: a document flagged both EDI and dd counts as EDI
  // only, and one with no flag enters none of these totals.
  if (run.edi_doc)
    add(invoice ? run.tot_edi_inv : run.tot_edi_crn, kind_value);
  else if (run.not_printed_doc)
    add(invoice ? run.tot_np_inv : run.tot_np_crn, kind_value);
  else if (run.dd_doc)
    add(invoice ? run.tot_dd_inv : run.tot_dd_crn, kind_value);
  if (UsingDA0417() && run.letters_due) add_local(run.tot_cop, run.loc_goods + run.loc_vat);
}

}  // namespace

void print_discount_details(invoice_run& run) {
  if (run.head.order_discount == 0) return;
  char amount[32];
  std::snprintf(amount, sizeof amount, run.doc_fmt, run.head.order_discount);
  const std::string description = fmsg("discount_msg", 0);
  const std::string alternative = alt_curr_print_list(amount, 'T', -1);
  auto print = [&] {
    printfld("discount_details", "discdesc", description.c_str(), "orddisc", amount, "orddisc_alt",
             alternative.c_str(), 0);
  };
  print();
  // On a full page the block is printed once more after the overflow, from the same texts.
  if (*Getprinterr() == printstatus::page_full) {
    page_overflow(run);
    print();
  }
}

void document_totals(invoice_run& run) {
  // Comes first because both discount branches use the chosen code.
  discount_vat_code_choose(run);
  if (run.split_vat)
    split_vat_discount(run);
  else
    taxed_discount(run);
  // At most one rebuild runs, and the rounding mode takes precedence over the codes' rules.
  const bool mode_on = vat_round_on(run) != 0;
  if (mode_on)
    rebuild_vat(run, true);
  else if (run.da0370_on)
    rebuild_vat(run, false);
  if (run.letters_due && run.da0370_on && !UsingDA0417()) letters_vat_list(run);
  // Has to follow the rebuild, which would overwrite the gross and lose the extra tax.
  if (UsingDA0460()) run.inv_gross += run.extra_tax;
  tail_value_texts(run);
  if (UsingDA0688()) advance_payment(run);
  additional_tax_totals(run);
  to_local_currency(run);
  run_totals(run);
}
