// VAT codes of an invoice document's postings and the order discount's VAT
// code and figures (the document totals and the payment-letters total
// share them).
#pragma once

struct invoice_run;

// A VAT code as the document posts it: its rate, VAT account (the pending
// account for a pending register), contra account, rounding rule and
// supplementary code.
struct vat_account_choice {
  char code[5] = "";
  double rate = 0;
  char nominal[32] = "";
  char contra[32] = "";
  bool has_rounding_rule = false;  // only with VAT registers (DA0370)
  char rounding_rule[4] = "";
  char supp_code[5] = "";          // blank: no supplementary VAT
  double supp_rate = 0;
};

// The code as posted; the run's default VAT code, rate and account when
// the code is the default or cannot be read.
vat_account_choice vat_account_of(const invoice_run& run, const char* code);

// The order discount's VAT code (VAT matrix of the header's tax class and
// the discount VAT class), its rate, account and supplementary rate; under
// Indian legal paper its excise rate and whether its excise code is exempt.
void discount_vat_code_choose(invoice_run& run);

// The order discount, its settled value, VAT and supplementary VAT, its
// excise under Indian legal paper, and its gross, rounded; nothing is added
// or posted.
void discount_figures(invoice_run& run);
