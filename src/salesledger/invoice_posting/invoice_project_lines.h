// The project lines of an invoice posting run: one project posting line
// per distribution entry with a project or expense code, in the run's
// project posting file, which the project postings run posts after the
// nominal posting.
#pragma once

#include <cstdio>
#include <string>

#include "src/invoicing/loop/document_rows.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/pricing/currency/exchange_rate.h"
#include "src/salesledger/invoice_posting/invoice_post_run.h"

struct invoice_project_file {
  std::string name;                  // "prs%05d.t"
  std::FILE* file = nullptr;
  exchange_rate_block rate{};        // sales-ledger to nominal-ledger base currency
  currency_conversion triangulation{};  // the same under DA0659
  bool failed = false;               // an invoice had no conversion, or the posting failed
  bool write_failed = false;         // a line could not be written
};

// Writes the project line of entry n of the invoice row unless both of
// its codes are empty: the line's description is the reference, its
// analysis codes those of the nominal line, its value the entry's base
// amount negated in the nominal ledger's base currency (by the rate, or
// under DA0659 by the triangulation). The characters written, 0 for no
// line, negative on a write error.
int invoice_project_line(const slinv_rec& row, const sl_proj_row_rec& project, int entry, const char* group_number,
                         const char* document, const char* description, const std::string analysis[3],
                         const exchange_rate_block& rate, std::FILE* file, currency_conversion* triangulation);

// Opens the run's project posting file; false when it cannot be opened.
bool invoice_project_start(const invoice_posting& run, invoice_project_file* projects);
// The conversion from the sales-ledger to the nominal-ledger base currency
// for the invoice's year and period today: false (the system log told
// "no_gl_conv_dets", the project posting marked failed) when there is none.
bool invoice_project_conversion(const slinv_rec& row, invoice_project_file* projects);
// The project lines of the row's entries that have a nominal account.
// Under DA0589 an entry's description names the order line whose texts its
// project line takes; it is cleared in the row for the rest of the row's
// posting.
void invoice_row_project_lines(const invoice_posting& run, slinv_rec& row, const sl_proj_row_rec& project,
                               invoice_project_file* projects);
// Closes the file.
void invoice_project_close(invoice_project_file* projects);
// Runs the project postings run on the closed file; false when it failed.
bool invoice_project_post(invoice_project_file* projects);
// Removes the closed file of a batch that was not posted.
void invoice_project_discard(invoice_project_file* projects);
