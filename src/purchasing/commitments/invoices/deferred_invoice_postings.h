// Posting the invoice commitments an invoice posting held back as deferred
// links (nlintcom.m): outstanding values, "A" history rows, project rows.
#pragma once

#include "src/purchasing/commitments/invoices/invoice_link_table.h"
#include "src/purchasing/commitments/projects/project_commitment_table.h"

// Posts and deletes every link whose first 24 characters (source and the
// first 18 of the invoice reference) are the prefix. One posting document:
// true when it stands, false when it was rolled back whole (the system log
// says why).
bool post_deferred_invoice_commitments(const char* prefix);
// The commitment rows of the link (currency with "NLCOMMCURR", gross with
// "NLCOMMGRS") take the link's value into their outstanding values (0 when
// fulfilled "y"), with their project commitments; a missing row clears its
// posted flag.
void update_invoiced_outstanding(const nlintcom_rec* link, const char* project, const char* expense,
                                 const char* period_key, double value, int decimals, double* currency_outstanding,
                                 double* currency_base, double* gross_outstanding, double* gross_base,
                                 const char* fulfilled, int* currency_posted, int* gross_posted);
// The "A" history row of the link with the outstanding values given, and
// its project history row.
void write_invoice_history_row(double outstanding, double base_outstanding, nlintcom_rec link);
void write_invoice_history_row_gross(double outstanding, double base_outstanding, nlintcom_rec link);
// The link's project key fields with the next free sequence.
void next_project_history_key(const char* selector, nlintcom_rec link, prco_key_fields* fields);
// "%-37.37s%6d" of the link's commitment prefix and the next free history
// sequence of the table ("C" currency, else gross).
void next_commitment_history_key(char* key, const nlintcom_rec* link, const char* selector);
