// The cash-book rows that the vote ledger's cash-book postings build: a
// distribution-history row from a transfer row, a distribution work row of
// a document's line, and the project window of a cash-book line entered
// for a vote-ledger bank.
#pragma once

struct cbnlpt_rec;
struct cbbatch_rec;
struct cbbatch_xstruct;
struct prcb_rec;

// Writes the transfer row as a new distribution-history row (cbdisth.m,
// instance 2): its key the row's bank account (the first 16 characters of
// its key), the year and period of the four-character period text and the
// sequence ("%5ld"); its nominal code, amounts, currency, rate, VAT code and
// effective date, period and year (two digits). Under DA0659 the rate is
// the currency amount over the local amount (9 decimals). 1 written, else 0.
int cbdisth_from_dist_row(const cbnlpt_rec& row, long sequence, const char* period);

// Writes the distribution work row of a transfer row of a document's line
// (index from 0) to the cash-book work table: its key the batch, reference
// and, for a payment, the payee of the document row; the transfer row's
// fields; the line's project and expense codes when an allocation row is
// given; the line's "G"/"V". 1 written, else 0.
int cb_work_row_from_dist_row(const cbnlpt_rec& row, const cbbatch_rec& document_row, const prcb_rec* allocation,
                              int line);

// The project window of a cash-book line (the cash book's
// project_detail_entry) with the amount decimals given: the posting period
// is the page's own (its period at byte 1054), whatever period_key holds.
int cb_project_post_entry(char mode, int* line, const char* posting_date, const char* period_key, const char* year,
                          cbbatch_rec* page, cbbatch_xstruct* extension, prcb_rec* allocation, double* amount_out,
                          int page_count, int decimals);
