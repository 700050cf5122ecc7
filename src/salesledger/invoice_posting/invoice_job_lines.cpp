// The job-costing lines of the invoice posting run.
#include "src/salesledger/invoice_posting/invoice_job_lines.h"

#include <cstdio>
#include <string>

#include "platform/core/run/files.h"
#include "platform/core/run/paths.h"
#include "platform/core/values/strings.h"
#include "src/common/general_text.h"
#include "src/common/tables/job_tables.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/salesledger/job_costing/job_costing_post.h"
#include "platform/globals/globals.h"

namespace {

// The expense kind of the code ("E" expense, "R" revenue); "" when the
// code is not on file, false when it could not be read.
bool invoice_job_expense_kind(const invoice_job_file& jobs, const std::string& code, char* kind) {
  *kind = ' ';
  // The key is blank-padded to ten characters, so a code "LAB" is looked up with seven blanks
  // after it.
  char key[16];
  std::snprintf(key, sizeof key, "%-10.10s", code.c_str());
  jcexps_rec expense{};
  if (HandleFileRead(jcexps_file, jobs.expenses, "D", 1, key, 0, &expense, 0)) {
    *kind = expense.type[0];
    return true;
  }
  // Errors -2 and -4 count as a code not on file: the kind stays blank and the amount keeps its
  // sign.
  return *Geterrcode() == -2 || *Geterrcode() == -4;
}

}  // namespace

bool invoice_job_start(const invoice_posting& run, invoice_job_file* jobs) {
  char name[16];
  std::snprintf(name, sizeof name, "slj%d.t", run.file_number);
  // Stored before the file is opened, so that the post and discard calls can find the file by name
  // later.
  jobs->name = name;
  jobs->expense_kinds = SysKeyYes("SLJCEXP", "10") != 0;
  if (jobs->expense_kinds) {
    jobs->expenses = FileHandle(jcexps_file, 1);
    if (jobs->expenses < 0) return false;
  }
  jobs->file = topen(name, "w", 0);
  return jobs->file != nullptr;
}

void invoice_row_job_lines(const slinv_rec& row, invoice_job_file* jobs) {
  const std::string currency = field_text(row.currency, 3);
  const bool foreign = !is_base_curr(currency.c_str());
  const std::string date = field_text(row.invoice_date, 8), customer = field_text(row.customer, 8);
  const std::string document = field_text(row.invoice, 10);
  for (int n = 0; n < invoice_slots; ++n) {
    const std::string job = field_text(row.job_code[n], sizeof row.job_code[n]);
    // Slots may be filled with gaps, so an empty job skips one entry and does not end the loop.
    if (job.empty()) continue;
    const std::string expense = field_text(row.expense_code[n], sizeof row.expense_code[n]);
    // A foreign-currency invoice goes in with row.value, the figure that the nominal lines use as
    // their base amount.
    double amount = foreign ? row.value[n] : row.foreign_value[n];
    if (jobs->expense_kinds) {
      char kind = ' ';
      if (!invoice_job_expense_kind(*jobs, expense, &kind)) {
        // Lines already written stay in the file, so the caller must look at the failed flag
        // before posting it.
        jobs->failed = true;
        return;
      }
      // An expense of 100.00 is written as -100.00, while other kinds keep the sign of the
      // invoice.
      if (kind == 'E') amount = -amount;
    }
    std::string description = field_text(row.nominal_description[n], sizeof row.nominal_description[n]);
    if (description.empty()) description = field_text(row.customer_name, sizeof row.customer_name);
    char amount_text[32];
    // Right-aligned in exactly twenty columns: 125.5 becomes eleven blanks and "125.50000".
    std::snprintf(amount_text, sizeof amount_text, "%20.5f", amount);
    // Every field cut to its columns: the batch posting reads them by position.
    if (std::fprintf(jobs->file, "%-10.10s%-10.10s%-8.8s%-20.20s%1s%20.20s%20.20s%-10.10s%-10.10s\n", job.c_str(),
                     expense.c_str(), date.c_str(), description.c_str(), "R", "", amount_text, customer.c_str(),
                     document.c_str()) < 0) {
      jobs->failed = true;
      return;
    }
    ++jobs->lines;
  }
}

void invoice_job_close(invoice_job_file* jobs) {
  if (!jobs->file) return;
  // Buffered lines may reach the disk only here, so a failed close counts as a failed line.
  if (std::fclose(jobs->file) != 0) jobs->failed = true;
  jobs->file = nullptr;
}

// The batch posting opens the file by name, so invoice_job_close must have run before.
void invoice_job_post(invoice_job_file* jobs) { jc_batch_posting_plain(jobs->name.c_str()); }

void invoice_job_discard(invoice_job_file* jobs) {
  if (!jobs->name.empty()) std::remove(rmc(jobs->name.c_str()));
}
