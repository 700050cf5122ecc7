// The closing reports of a batch invoice run: the totals on the screen form
// "totals", a totals tail on each kind of spool that received documents, the
// same figures in the system log, and the spool files closed in order.
#pragma once

#include <string>

struct invoice_run;

// The run's figures formatted for the form, the tails and the log.
struct invoice_run_figures {
  std::string invoices, credit_notes;
  std::string inv_value, inv_vat, inv_amount;
  std::string crn_value, crn_vat, crn_amount;
  std::string errors;
  std::string edi_inv, edi_crn;
  std::string payments;              // DA0417
  std::string inv_excise, crn_excise;  // Indian legal paper
  std::string np_inv, np_crn;        // not printed
  std::string dd_inv, dd_crn;        // direct debit
  std::string inv_tax, crn_tax, inv_taxf, crn_taxf;  // DA0460, DA0525
  std::string gross_value, gross_cost, gross_profit;
};
invoice_run_figures invoice_run_figures_of(const invoice_run& run);

// The reports of a batch run's end, in order: the invoice-entry lock
// released, "re_run_required" when set, form "totals", the tails on the
// spools, the system log's "sys_tail". The caller then frees the print-order
// list, prints the free-of-charge lines and closes the spools.
void invoice_run_totals(invoice_run& run);

// Closes the spool files that received documents, in the fixed order.
void invoice_run_close_spools(invoice_run& run);
