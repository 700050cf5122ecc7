// The nominal lines of an invoice posting run: one credit line per
// distribution entry of every posted row, the customers' control lines from
// the batch summary at the end, in the per-period posting files (or one
// file in the old period mode).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "src/datafile/list/linked_list.h"
#include "src/invoicing/loop/document_rows.h"
#include "src/salesledger/invoice_posting/invoice_post_run.h"
#include "src/salesledger/posting_files/period_files.h"
#include "src/cheques/letters/ledgers/letter_item_calls.h"

struct invoice_nominal_files {
  std::string nominal_year;       // "NLYEAR"
  std::string nominal_period;     // "NLPERIOD"
  std::string control_account;    // "SLNLCONTRL"
  bool batch_control = false;     // "SLCONTPOST" "BATCH"
  std::string base_name;          // "sln%05d"
  std::string header_current, header_next;
  nl_period_files period_files{};
  std::FILE* single = nullptr;    // the old period mode's one file
  std::string single_name;
  LinkedList summary{};
  int lines = 0;                  // distribution lines written
  bool failed = false;            // a line had no file to go to
};

// Settings, summary, headers and (old period mode) the one file; false
// when the file cannot be opened.
bool invoice_nominal_start(const invoice_posting& run, invoice_nominal_files* files);
// The control account of the invoice by contra method "R" (period mode):
// false, logged, when its customer is missing ("cust_err"), it has no
// control record ("control_err") or the account is not in the batch's
// company ("multi_comp_err").
bool invoice_control_account(const invoice_posting& run, const slinv_rec& row, char* account);
// The credit lines of the row's entries and their summary entries; with
// projects the lines carry the entries' project and expense codes.
void invoice_row_nominal_lines(const invoice_posting& run, const slinv_rec& row, invoice_nominal_files* files,
                               const sl_proj_row_rec* project = nullptr);
// The batch-summary entries of the letters that settle the invoice
// (DA0417): each moves its share from the invoice's control account to the
// letter's own account (one without its own, or on the invoice's, moves
// nothing), line kind "2" for an accepted letter under its number, "3" for
// another under the invoice's reference.
void invoice_bill_lines(const invoice_posting& run, const slinv_rec& row, const char* control_account,
                        const std::vector<invoice_letter_posting>& letters, invoice_nominal_files* files);
// The control lines of the batch summary (the letters' lines described as
// accepted or unaccepted letters).
void invoice_control_lines(const invoice_posting& run, invoice_nominal_files* files);
// Closes the files and frees the summary.
void invoice_nominal_close(invoice_nominal_files* files);
// Posts the closed files to the nominal ledger (nl_post_batch): false when
// one was refused (the nominal routine keeps a refused file as a journal).
bool invoice_nominal_post(const invoice_posting& run, invoice_nominal_files* files);
// Removes the closed files of a batch that was not posted.
void invoice_nominal_discard(invoice_nominal_files* files);
