// The job-costing lines of an invoice posting run: one line per
// distribution entry with a job number, in the run's job-costing batch
// file, posted by the job-costing batch posting once the batch stands.
#pragma once

#include <cstdio>
#include <string>

#include "src/salesledger/invoice_posting/invoice_post_run.h"

struct invoice_job_file {
  std::string name;             // "slj<n>.t"
  std::FILE* file = nullptr;
  bool expense_kinds = false;   // "SLJCEXP" "YES": expense codes of kind "E" turn the sign
  int expenses = -1;            // jcexps.m, with expense kinds
  int lines = 0;
  bool failed = false;          // a line could not be written or its code read
};

// Opens the run's job-costing file (named by the run's file number);
// false when it cannot be opened.
bool invoice_job_start(const invoice_posting& run, invoice_job_file* jobs);
// The job-costing lines of the row's entries that carry a job number.
void invoice_row_job_lines(const slinv_rec& row, invoice_job_file* jobs);
// Closes the file.
void invoice_job_close(invoice_job_file* jobs);
// Runs the job-costing batch posting on the closed file (which it deletes).
void invoice_job_post(invoice_job_file* jobs);
// Removes the closed file of a batch that was not posted.
void invoice_job_discard(invoice_job_file* jobs);
