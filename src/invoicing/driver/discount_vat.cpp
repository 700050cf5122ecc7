// VAT codes of an invoice document's postings and the order discount's VAT.
#include "src/invoicing/driver/discount_vat.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "src/common/lines/order_line_values.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/invoicing/run/invoice_run.h"
#include "src/pricing/vat/rounding_rules.h"
#include "src/pricing/vat/vat_codes.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/tax/excise/excise.h"
#include "src/tax/excise/excise_codes.h"

// Uses the code's own row when it differs from the run's default and can be read, else the default
// code, rate and account. The contra account, rounding rule and supplementary code are added
// afterwards.
vat_account_choice vat_account_of(const invoice_run& run, const char* code) {
  vat_account_choice choice;
  cevat_rec row{};
  cevat_xstruct ledger{};
  // Only 3 characters are compared. For the default code the read is skipped, since the run
  // already holds its rate and account.
  const bool own_code = std::strncmp(code, run.def_vat_code, 3) != 0 &&
                        vat_code_read(code, &row, 0, 0, run.da0370_on ? "R " : nullptr, &ledger) == -1;
  if (own_code) {
    std::snprintf(choice.code, sizeof choice.code, "%.3s", code);
    choice.rate = row.vat_rate;
    std::snprintf(choice.nominal, sizeof choice.nominal, "%.17s", row.nominal_account);
    // For this registration kind the pending account replaces the nominal one just set; a blank
    // one falls back to the run's.
    if (run.da0370_on && run.vat_reg_kind == 'P')
      std::snprintf(choice.nominal, sizeof choice.nominal, "%.17s",
                    blank(ledger.pending_account, 16) ? run.pend_vat_nl.c_str() : ledger.pending_account);
  } else {
    std::snprintf(choice.code, sizeof choice.code, "%.3s", run.def_vat_code);
    choice.rate = run.def_vat_rate;
    std::snprintf(choice.nominal, sizeof choice.nominal, "%.17s", run.vat_nl_code);
    // Read only for the contra account in the ledger part; the rate and nominal account stay those
    // of the run.
    if (run.da0370_on) vat_code_read(choice.code, &row, 0, 0, nullptr, &ledger);
  }
  std::snprintf(choice.contra, sizeof choice.contra, "%.17s",
                blank(ledger.contra_account, 16) ? run.cont_vat_nl.c_str() : ledger.contra_account);
  cerrule_rec rule{};
  if (run.da0370_on && vat_rounding_rule(choice.code, &rule, 0) == 1 && !blank(rule.round_rule, 3)) {
    choice.has_rounding_rule = true;
    std::snprintf(choice.rounding_rule, sizeof choice.rounding_rule, "%.3s", rule.round_rule);
  }
  // The code's row names its supplementary VAT code at byte 218.
  const bool supplementary = !run.indian_legal_paper || SysKeyYes("OPSUPPVAT", "00");
  // Own_code is tested here because the read above may have filled the row for the default code,
  // whose supplementary code is not taken. On Indian legal paper "OPSUPPVAT" must also be on.
  if (own_code && supplementary && !blank(row.replacement_code, 3)) {
    std::snprintf(choice.supp_code, sizeof choice.supp_code, "%.3s", row.replacement_code);
    vat_rate(choice.supp_code, &choice.supp_rate, 0);
  }
  return choice;
}

namespace {

// Indian legal paper: the excise code of the discount from the excise
// matrix of the document's excise class and "OPDISCEXC"; a code whose
// discount flag is "Y" leaves the discount without excise.
void discount_excise_code_choose(invoice_run& run) {
  // Both results are reset first, so a code not found leaves rate 0 and no exemption instead of
  // the previous document's values.
  run.disc_excise_rate = 0;
  run.disc_excise_exempt = false;
  char code[8] = {};
  ceexcod_rec row{};
  if (!excise_matrix_lookup(code, run.head_x.excise_type, run.disc_excise_code) ||
      excise_code_check(code, &row, 0, 0) != 1)
    return;
  // The cast is needed because toupper is undefined for negative char values.
  run.disc_excise_exempt = std::toupper(static_cast<unsigned char>(row.excise_disc_flag[0])) == 'Y';
  run.disc_excise_rate = row.excise_pct;
}

}  // namespace

// Must run before discount_figures, which multiplies by the rates and reads the exemption flag set
// here.
void discount_vat_code_choose(invoice_run& run) {
  char code[5] = "";
  vat_matrix_lookup(code, run.head.vat_type, run.disc_vat_type, run.def_vat_code);
  const vat_account_choice choice = vat_account_of(run, code);
  std::snprintf(run.disc_vat_code, sizeof run.disc_vat_code, "%s", choice.code);
  run.disc_vat_rate = choice.rate;
  std::snprintf(run.disc_vat_nl, sizeof run.disc_vat_nl, "%s", choice.nominal);
  std::snprintf(run.disc_supp_code, sizeof run.disc_supp_code, "%s", choice.supp_code);
  // Without a supplementary code the rate is 0, so the supplementary VAT of the discount comes out
  // as 0.
  run.supp_vat_rate = choice.supp_code[0] ? choice.supp_rate : 0;
  if (run.indian_legal_paper) discount_excise_code_choose(run);
}

// With a discount of 100, 5% settlement discount and 20% VAT, and no change by rounding,
// disc_settled is 95. VAT is 19 and gross 119 when sett_disc is off; with it on, VAT is 20 and
// gross 120.
void discount_figures(invoice_run& run) {
  auto rounded = [&run](double value) { return vemoround(value, run.doc_dec, 0); };
  const char* customer = run.head.customer;
  run.disc_goods = rounded(run.head.order_discount);
  run.disc_settled = run.disc_goods;
  double base = run.disc_goods;
  const bool settled = run.smt_disc && run.head.smt_disc > 0;
  if (settled) {
    run.disc_settled = round_min_unit(run.disc_goods - run.head.smt_disc / 100 * run.disc_goods, slcust_file_no, customer);
    if (!run.sett_disc) base = run.disc_settled;
  }
  run.disc_excise = 0;
  if (run.indian_legal_paper) {
    // The excise of the discount, and the VAT on the discount with its excise.
    const double excise_base = settled && !run.sett_disc ? run.disc_settled : run.disc_goods;
    if (!run.disc_excise_exempt) run.disc_excise = rounded(run.disc_excise_rate * excise_base / 100);
    // This replaces the base chosen above: a discount of 100 with excise 10 is charged VAT on 110.
    base = run.disc_goods + run.disc_excise;
  }
  // Rounded to the document's decimals first, then to the customer's smallest unit.
  run.disc_vat = round_min_unit(rounded(run.disc_vat_rate * base / 100), slcust_file_no, customer);
  run.disc_supp_vat = round_min_unit(rounded(run.supp_vat_rate * base / 100), slcust_file_no, customer);
  // The gross starts from the full discount; the settlement discount reaches it only through the
  // VAT and excise bases.
  run.disc_gross = rounded(run.disc_goods + run.disc_vat + run.disc_supp_vat + run.disc_excise);
}
