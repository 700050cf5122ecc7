// The state of the quotation run: the shared document frame and what only
// this run has (its kind, selection, legal-paper records, tax totals).
#pragma once

#include <string>

#include "src/invoicing/order_docs/doc_frame.h"
#include "src/tax/legal_paper/legal_paper_rows.h"

struct quote_selection : doc_header_ranges {
  char date_from[9] = "", date_to[9] = "";
  char tran_from[3][11] = {}, tran_to[3][11] = {};
  char kind[2] = "Q";                 // "Q" quotations, "P" the second set of forms
  // Made ready for the row tests.
  std::string tran_high[3];
  long day_from = 0, day_to = 999999;
};

struct quote_run : doc_frame {
  quote_selection selection;
  bool vat_round_given = false;       // "OPVATROUND" is not blank
  int vat_round_decimals = 0;         // its decimals, for quotations in the local currency
  int vat_decimals = 0;               // the current quotation's VAT rounding decimals
  bool ec_fields = false;             // kind "P" with EC trade in use
  int h_ophead = -1;
  opheadl_rec head_lp{};              // the header's legal-paper record, rewritten after printing
  bool head_lp_found = false;         // the header has a legal-paper record on file
  opdetl_rec line_lp{};
  double lines_total = 0;             // the value of the quotation's lines, for the line tax

  // The current quotation's totals.
  double nett = 0, gross = 0, vat = 0, supp_vat = 0, excise = 0, further_tax = 0;
  std::string inclusive_text;
  // The run's totals.
  double run_nett = 0, run_gross = 0;
};

// The quotation's local subroutines: one quotation (L700) and its page
// header (L800), run through the frame's call stack.
void quote_print(quote_run& run);
void quote_page_header(quote_run& run);

// The discount text of a quotation line from its selling-unit prices: a
// discount other than zero negated, the free-of-charge text at a zero
// price, a special price's percentage at a price other than the list
// price, else blank.
std::string quote_discount_text(const opdet_rec& line, int local_decimals);

// The EC state (our own when blank) and commodity code of a line: of the
// warehouse and stock item for a product line, of the service otherwise.
void ec_line_state_commodity(const opdet_rec* line, char* state, char* commodity_code);
