// Which despatched orders a batch invoice run takes: the ranges of the run's
// parameter record, the hold and shipping checks, the VAT register, the
// effective dates and the exchange rate of the document; the accepted orders
// go into the print-order list in the order the run prints them.
#pragma once

struct invoice_run;
struct invoice_run_params;
struct ophead_rec;

// Reads the headers of status '7' from the parameter record's first order
// number to its last and adds each order the run takes to the print-order
// list (sort letter in lower case, the three sort indexes), counting
// invoices and credit notes for the number ranges. despatch_limit is a date
// text ("" for none); company is the run's company letter (' ' for none).
void print_list_build(invoice_run& run, int ophead_handle, const char* despatch_limit, char company,
                      const invoice_run_params& params);

// Reads the settings the selection holds for the run ("OPSHIPINV").
void selection_settings(invoice_run& run);

// -1 when the run takes the order, 0 when it leaves it out. date_limit is a
// day number, 0 for none. The consolidation asks the same question.
int invoice_selectable(invoice_run& run, const ophead_rec& head, const invoice_run_params& params, char company,
                       long date_limit);

// With the fixed-asset module installed (DA0476, "FA_INSTAL" YES), whether
// every template of the order's lines is on file, approved and fits its
// asset, so that the order may be invoiced (told when not); true without it.
bool fa_templates_pass(const ophead_rec& head);

// Creates and opens the consolidation's batch-information work table
// ("opm%05.5da.t" in the work directory); its handle stays in
// run.h_consol_work. The handle, or -1 when it could not be had.
int consol_work_create(invoice_run& run);
// Closes and deletes it.
void consol_work_remove(invoice_run& run);
