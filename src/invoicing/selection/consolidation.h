// Invoice consolidation: before a batch run prints, the despatched orders of
// a customer that share their invoicing terms (and the header codes the
// operator chooses) are joined into consolidated orders (status "C"), one
// document each; the source orders are marked invoiced and point to it.
#pragma once

struct invoice_run;
struct invoice_run_params;

// The seven header codes that must also agree, each "Y" or "N".
struct consolidation_criteria {
  char indclass[2];
  char territory[2];
  char region[2];
  char pricelist[2];
  char tranref1[2];
  char tranref2[2];
  char tranref3[2];
};

// Asks for the criteria on form "consolidate" (F9 accepts once every
// field is "Y" or "N"; blank reads as "N").
void consolidate_criteria_form(consolidation_criteria& criteria);

// The whole consolidation of a batch: asks the criteria, joins the
// selectable orders of the parameter record's customer range, reports each
// joined order on the system log and adds the consolidated orders to the
// print-order list. memo_work is the batch-information work table that
// receives the lines' memo rows, or -1. The orders are joined in one
// transaction (the caller's when one is open) begun once the criteria are
// answered; one that cannot commit is logged ("consolidation_failed") and
// counted among the run's errors. Returns 0.
int consolidate_invoices(invoice_run& run, const char* despatch_date, const invoice_run_params& params,
                         char company, const char* invoice_date, int memo_work);
