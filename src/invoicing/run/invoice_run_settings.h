// The settings of an invoice run: read once from the system keys at the
// start of the run into the run state, with the ledger codes checked.
#pragma once

struct invoice_run;

// Reads every setting in its order. 0 when the run may go on; -1 after the
// pop-up of a refused setting (a nominal code the nominal ledger rejects, a
// missing isstat.m, a sales-codes table opcos.m that is there but cannot be
// opened, a discount VAT type or excise code not on file). An
// empty required nominal code ends the command with "empty_syskey"; a
// missing period-end date ends it through aborterr.
int invoice_run_read_settings(invoice_run& run);

// The batch-information settings (OPCNBATINF, OPINBATINF) by the stock and
// cost-queue settings.
void invoice_run_batch_info(invoice_run& run);

// Checks the run's nominal codes against the nominal ledger (when it is in
// use) and settles the pending and contra VAT codes of VAT registers: 0, or
// -1 after the failing code's pop-up.
int invoice_run_check_ledger_codes(invoice_run& run);
