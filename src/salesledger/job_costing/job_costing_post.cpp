// The job-costing batch posting.
#include "src/salesledger/job_costing/job_costing_post.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/core/output/print.h"
#include "platform/core/output/sysopen.h"
#include "platform/core/run/appstate.h"
#include "platform/core/run/paths.h"
#include "platform/core/run/run.h"
#include "platform/core/run/sysrec.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/storage/table_handle.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/common/tables/job_tables.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/settings/syskeys.h"
#include "src/nominal/posting/posting_support.h"
#include "src/salesledger/job_costing/job_costing_tables.h"
#include "src/salesledger/posting_files/posting_file_cut.h"
#include "src/nominal/upper_calls.h"

namespace {

// Posts a job-costing batch file line by line: the fixed columns are cut into fields, the job and
// expense codes looked up, and the transactions and summary written in one transaction per line.
// One run record carries settings, open tables and error state through all the steps, so the
// settings must be read before the first line. Lines refused for their codes are logged and not
// kept for another run, while lines refused by storage are collected, and the batch file is
// finally cut down to them unless it is kept whole for debugging.
struct jc_line {
  std::string job, expense, date, description, employee;
  char type = ' ';
  double quantity = 0, amount = 0;
};

// The state of one batch. The unit code and the two flags are read once, for the first line that
// reaches posting, and then serve the whole batch. The vote ledger's key table is a bare handle,
// which jc_batch_posting has to close itself.
struct jc_run {
  FILE* log = nullptr;
  bool errors = false;
  bool vote = false;
  int vote_keys = -1;  // the vote ledger's system-key table
  std::string default_job, default_expense;
  std::string directory;
  std::string work_directory;  // "WORKDD", where a kept batch file goes
  bool units = false;        // "JCUNIT" "YES"
  bool expense_kind = false; // "SLJCEXP" "YES"
  bool type_read = false;
  std::string unit_code;
  bool quantity_flag = false;
  char summary_flag[2] = " ";
  std::vector<std::string> unposted;  // lines refused by storage, not by their codes
  std::string unreadable_key;         // a vote-ledger key that failed to read
  TableHandle jobs, expenses, summaries, period_transactions, year_transactions;
};

std::string jc_column(const std::string& line, std::size_t from, std::size_t width) {
  // The start is checked first because substr throws beyond the end of the string. A field cut off
  // by the end of the line comes back short, one wholly beyond it empty.
  return from < line.size() ? line.substr(from, width) : "";
}

// A setting of the run: from the vote ledger's keys in the vote mode, else
// from the company's. A vote-ledger key that is there but cannot be read is
// noted in the run and answers empty.
std::string jc_setting(jc_run& run, const char* key) {
  if (!run.vote) return trimmed_right(SysKeyValue(key, "10"));
  char value[64] = "";
  const int status = t_rdsys(run.vote_keys, key, value, 0, syskey_quiet);
  if (status < 0 && !dbstatus::no_row(status)) {
    run.unreadable_key = key;
    return "";
  }
  return trimmed_right(value);
}

void jc_log(const jc_run& run, const char* block, const char* name1, const char* value1, const char* name2 = nullptr,
            const char* value2 = nullptr) {
  // Without a log the entry is dropped, but jc_error still marks the run, so the user gets the
  // closing message.
  if (!run.log) return;
  useprint("syslog_form", run.log);
  if (name2)
    printfld(block, name1, value1, name2, value2, 0);
  else
    printfld(block, name1, value1, 0);
}

// Logs an error text of the run.
void jc_error(jc_run& run, const std::string& text) {
  jc_log(run, "error", "type", fmsg("post_err", text.c_str(), 0));
  run.errors = true;
}

std::string jc_texts(const char* key, const std::string& text, const char* after_key) {
  std::string joined = std::string(fmsg(key, 0)) + " " + text;
  if (after_key) joined += std::string(" ") + fmsg(after_key, 0);
  return joined;
}

TableHandle jc_open(const std::string& directory, const char* table, int mode) {
  char path[512];
  evalpath(path, directory.c_str(), table);
  return TableHandle(dbi_open(path, mode, 0, 0));
}

// The row of the code (key "%-10.10s"); -2 missing, another negative status
// on a failed read.
int jc_read(const TableHandle& table, const std::string& code, void* row, int length) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", code.c_str());
  return dbi_read(table.handle(), readmode::exact, key, 1, lockflag::none, row, length);
}

std::string jc_without_blanks(const std::string& code) {
  // Blanks are taken out wherever they stand, so "AB 12" and "AB12" look up the same expense.
  std::string packed;
  for (char c : code)
    if (c != ' ') packed += c;
  return fit_text(packed.c_str(), 10);
}

// Logs the vote-ledger key that could not be read.
void jc_key_unreadable(jc_run& run) {
  jc_error(run, jc_texts("jc_file", trimmed_right(SysKeyValue("VLFILESDD", "10")) + "sysdirm " + run.unreadable_key,
                         "not_read"));
}

// False when the key could not be read: it is read again for the next line.
bool jc_read_type(jc_run& run, char type) {
  // The type letter is part of the key: type 'P' reads the setting "JCP".
  std::string value = jc_setting(run, (std::string("JC") + type).c_str());
  if (!run.unreadable_key.empty()) return false;
  run.type_read = true;
  // The padding makes positions 0 to 6 exist even for an empty setting. "HRS Y S" gives the unit
  // "HRS", quantities on (position 4) and the summary flag 'S' (position 6).
  value += std::string(8, ' ');
  run.unit_code = value.substr(0, 3);
  run.quantity_flag = std::toupper(static_cast<unsigned char>(value[4])) == 'Y';
  run.summary_flag[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(value[6])));
  return true;
}

// The summary of the code raised by the line; false when it could not be had.
bool jc_summary_update(jc_run& run, const std::string& code, const jc_line& l, const jcexps_rec& expense,
                       bool quantities) {
  char key[121];
  std::snprintf(key, sizeof key, "%-20.20s", code.c_str());
  jcsumm_rec summary{};
  LockWait wait("job-costing summary " + code);
  int status;
  // The summary is read with lock because its totals are read, raised and written back; another
  // user's posting in between would be lost. When the wait gives up, the false result keeps the
  // caller from committing the transactions already written for this line.
  while ((status = dbi_read(run.summaries.handle(), readmode::exact, key, 1, lockflag::lock, &summary,
                            sizeof summary)) == dbstatus::locked) {
    if (!wait.again()) {
      jc_error(run, fmsg("summary_record", code.c_str(), 0));
      return false;
    }
    std::snprintf(key, sizeof key, "%-20.20s", code.c_str());
  }
  if (status == dbstatus::missing) {
    // A code's first line creates its summary, with every total starting at the line's amount. The
    // summary code is set only here, from the expense's type or from the type setting's flag;
    // later lines leave it as it is.
    summary = jcsumm_rec{};
    std::snprintf(summary.code, sizeof summary.code, "%-20.20s", code.c_str());
    std::snprintf(summary.summary_code, sizeof summary.summary_code, "%.1s",
                  run.expense_kind ? expense.type : run.summary_flag);
    for (double& total : summary.totals) total = l.amount;
    summary.quantity = quantities ? l.quantity : 0;
    return dbi_write(run.summaries.handle(), &summary, sizeof summary, 1) >= 0;
  }
  if (status < 0) return false;
  // Every total takes the same amount: a line of 100 followed by one of 50 leaves each total of a
  // new summary at 150.
  for (double& total : summary.totals) total += l.amount;
  if (quantities) summary.quantity += l.quantity;
  // The outcome is held back until after the unlock, so the row is released whether or not the
  // rewrite worked.
  const bool rewritten = dbi_rewrt(run.summaries.handle(), &summary, sizeof summary, 1) >= 0;
  dbi_unlock(run.summaries.handle(), 0);
  return rewritten;
}

// Posts one accepted line whole: its transactions and its summary; false
// (logged) when storage refused it.
bool jc_post_line(jc_run& run, const jc_line& l, const jcmast_rec& job, const jcexps_rec& expense) {
  // The type settings are settled before the transaction opens, so a failure here has written
  // nothing.
  if (!run.type_read && !jc_read_type(run, l.type)) {
    jc_key_unreadable(run);
    // The noted key must be cleared: jc_read_type takes a noted key as a failed read, so a stale
    // one would refuse each later line, and it would also stop the batch file from being kept at
    // the end.
    run.unreadable_key.clear();
    jc_error(run, jc_texts("job_code", trimmed_right(l.job), "not_posted"));
    return false;
  }
  // Quantities need both the ledger-wide "JCUNIT" setting and the type's own flag; otherwise the
  // transaction's quantity is blank and the summary's quantity is not raised.
  const bool quantities = run.units && run.quantity_flag;
  // Job and expense, ten characters each, form the code that the transactions and the summary
  // share.
  const std::string code = fit_text(l.job.c_str(), 10) + fit_text(l.expense.c_str(), 10);
  jc_transaction_rec row{};
  std::snprintf(row.code, sizeof row.code, "%s", code.c_str());
  std::snprintf(row.employee, sizeof row.employee, "%-10.10s", l.employee.c_str());
  std::snprintf(row.description, sizeof row.description, "%-20.20s", l.description.c_str());
  std::snprintf(row.unit, sizeof row.unit, "%-3.3s", run.unit_code.c_str());
  std::snprintf(row.date, sizeof row.date, "%-8.8s", l.date.c_str());
  // The number is right-aligned in 20 characters: 12.5 becomes "12.50000" behind twelve blanks.
  if (quantities)
    std::snprintf(row.quantity, sizeof row.quantity, "%20.5f", l.quantity);
  else
    std::memset(row.quantity, ' ', 20);
  row.blank[0] = ' ';
  row.amount = l.amount;
  // The expense's percentage of the amount: 250.00 at 12.5 percent gives 31.25.
  row.share = vemoround(l.amount * expense.percentage / 100.0, 2, 0);
  TransactionScope posting;
  const bool keeps_year = std::toupper(static_cast<unsigned char>(job.year_transactions[0])) == 'Y';
  // The chain stops at the first refused write, so the commit is reached only when the period row,
  // the summary and, for a job that keeps them, the year row are all written.
  const bool posted =
      dbi_write(run.period_transactions.handle(), &row, sizeof row, 1) >= 0 &&
      (!keeps_year || dbi_write(run.year_transactions.handle(), &row, sizeof row, 1) >= 0) &&
      jc_summary_update(run, code, l, expense, quantities);
  if (posted && posting.commit()) return true;
  if (posted) posting.fail("job-costing line");
  jc_error(run, jc_texts("job_code", trimmed_right(l.job), "not_posted"));
  return false;
}

void jc_line_post(jc_run& run, const std::string& text) {
  // Offsets count from 0, and columns 89 to 98 are not read. A blank or missing quantity or amount
  // becomes 0 through atof.
  jc_line l;
  l.job = jc_column(text, 0, 10);
  l.expense = jc_column(text, 10, 10);
  l.date = jc_column(text, 20, 8);
  l.description = jc_column(text, 28, 20);
  const std::string type = jc_column(text, 48, 1);
  l.type = type.empty() ? ' ' : type[0];
  l.quantity = std::atof(jc_column(text, 49, 20).c_str());
  l.amount = std::atof(jc_column(text, 69, 20).c_str());
  l.employee = jc_column(text, 99, 10);

  jcmast_rec job{};
  int status = jc_read(run.jobs, l.job, &job, sizeof job);
  // The default job stands in only in the vote mode and only for a code that does not exist. A
  // failed read is not replaced, since the line's own job may well be there.
  if (status == dbstatus::missing && run.vote && !run.default_job.empty()) {
    l.job = run.default_job;
    status = jc_read(run.jobs, l.job, &job, sizeof job);
  }
  // After a replacement the log names the default code, not the one in the file. The line is not
  // added to the unposted ones, so it does not stay in the batch file.
  if (status < 0) {
    jc_error(run, jc_texts("job_code", trimmed_right(l.job), status == dbstatus::missing ? "not_found" : "not_read"));
    return;
  }
  // Packed before the lookup, so the packed form also goes into the posted code; the default
  // expense below is treated alike.
  l.expense = jc_without_blanks(l.expense);
  jcexps_rec expense{};
  status = jc_read(run.expenses, l.expense, &expense, sizeof expense);
  if (status == dbstatus::missing && run.vote && !run.default_expense.empty()) {
    l.expense = jc_without_blanks(run.default_expense);
    status = jc_read(run.expenses, l.expense, &expense, sizeof expense);
  }
  if (status < 0) {
    const char* why = status == dbstatus::missing ? "not_found" : "not_read";
    jc_error(run, jc_texts("ex_code", trimmed_right(l.expense), why));
    return;
  }
  // Any mark in the completed field closes the job to posting. The three log entries together
  // identify the line, which is not kept for another run.
  if (!blank(job.completed)) {
    jc_error(run, jc_texts("job_code", trimmed_right(l.job), "marked_completed"));
    jc_error(run, jc_texts("ex_code", trimmed_right(l.expense), nullptr));
    jc_error(run, jc_texts("emp_code", l.employee, nullptr));
    return;
  }
  // The text is kept as it was read, not the fields with their defaults, so another run looks up
  // the original codes again.
  if (!jc_post_line(run, l, job, expense)) run.unposted.push_back(text);
}

void jc_settings(jc_run& run, const char* mode) {
  // A mode starting with 'V' posts to the vote ledger, a null or any other mode to the company's
  // own. "VP" takes the default expense from "JCVDEFEXP", every other vote mode from "JCVDEFREV".
  run.vote = mode && mode[0] == 'V';
  if (run.vote) {
    run.default_job = trimmed_right(SysKeyValue("JCVDEFJOB", "10"));
    run.default_expense = trimmed_right(SysKeyValue(std::strcmp(mode, "VP") == 0 ? "JCVDEFEXP" : "JCVDEFREV", "10"));
    std::string vote_company;
    run.vote_keys = vl_company_sysdir(0, vote_company);
    // Without the vote ledger's keys its job costing is unknown: nothing is
    // opened, so nothing goes to the company's own.
    if (run.vote_keys < 0) {
      // Taken from the company's keys because jc_setting would turn to the vote ledger's table,
      // which is not open; the kept batch file still needs a directory.
      run.work_directory = trimmed_right(SysKeyValue("WORKDD", "10"));
      return;
    }
  }
  run.directory = jc_setting(run, "JCFILESDD");
  run.work_directory = jc_setting(run, "WORKDD");
  run.units = upper_text(jc_setting(run, "JCUNIT").c_str()) == "YES";
  run.expense_kind = jc_setting(run, "SLJCEXP") == "YES";
  // Settings that could not be read would post to the wrong place or in the
  // wrong form: nothing is opened.
  if (!run.unreadable_key.empty()) return;
  // Jobs and expenses are only looked up and open with mode 0; the three tables that are written
  // open with mode 1.
  run.jobs = jc_open(run.directory, "jcmast.m", 0);
  run.expenses = jc_open(run.directory, "jcexps.m", 0);
  run.summaries = jc_open(run.directory, "jcsumm.m", 1);
  run.period_transactions = jc_open(run.directory, "jcpert.m", 1);
  run.year_transactions = jc_open(run.directory, "jcyert.m", 1);
}

bool jc_tables_open(const jc_run& run) {
  // All five tables are required, the year transactions too, although only some jobs write to
  // them. One that fails to open stops the batch before its first line.
  return run.jobs.handle() >= 0 && run.expenses.handle() >= 0 && run.summaries.handle() >= 0 &&
         run.period_transactions.handle() >= 0 && run.year_transactions.handle() >= 0;
}

// Deletes the batch file, or cuts it to the lines storage refused, so that
// they can be posted again and nothing twice.
void jc_file_leave(jc_run& run, const std::string& path) {
  if (!posting_file_cut(path, run.unposted)) {
    // With no unposted lines the file was to be deleted, otherwise cut, and the message follows
    // that choice.
    jc_error(run, std::string(fmsg(run.unposted.empty() ? "not_removed" : "not_cut", 0)) + " " + path);
    return;
  }
  // Lines left for another run count as an error, so the user is told about them.
  if (!run.unposted.empty()) jc_error(run, std::string(fmsg("lines_kept", 0)) + " " + path);
}

}  // namespace

void jc_batch_posting(const char* file_name, const char* mode) {
  ScopedApp app("jc", "post");
  const char* debug = std::getenv("DEBUG");
  // DEBUG starting with 'Y' moves the whole batch file to the work directory instead of deleting
  // or cutting it.
  const bool keep = debug && debug[0] == 'Y';
  jc_run run;
  run.log = sysopen();
  const std::string name = file_name ? file_name : "";
  const std::string path = name.empty() ? "" : rmc(name.c_str());
  std::ifstream in;
  if (!path.empty()) in.open(path);
  if (!in) {
    jc_error(run, std::string(fmsg("jc_file", 0)) + " " + name + " " + fmsg("not_found", 0));
  } else {
    jc_log(run, "head_sys", "date", Getsysdate(), "time", Getsystime());
    jc_log(run, "detail", "file", name.c_str());
    jc_settings(run, mode);
    if (!run.unreadable_key.empty()) {
      jc_key_unreadable(run);
    } else if (!jc_tables_open(run)) {
      // Names what was missing: the vote ledger's system-key table when that could not be opened,
      // otherwise the directory of the job-costing tables.
      const std::string where = run.vote && run.vote_keys < 0 ? trimmed_right(SysKeyValue("VLFILESDD", "10")) + "sysdirm"
                                                              : run.directory;
      jc_error(run, std::string(fmsg("jc_file", 0)) + " " + where + " " + fmsg("not_found", 0));
    } else {
      for (std::string line; std::getline(in, line);) jc_line_post(run, line.substr(0, 199));
    }
    // Reading ends here because the file is moved, deleted or cut next.
    in.close();
    std::error_code error;
    if (keep && run.unreadable_key.empty()) {
      char kept[600];
      std::snprintf(kept, sizeof kept, "%sjc%05d.db", run.work_directory.c_str(), uniqueno());
      std::filesystem::rename(path, kept, error);
    } else if (jc_tables_open(run)) {
      jc_file_leave(run, path);
    }
  }
  if (run.vote_keys >= 0) dbi_close(run.vote_keys, 0);
  jc_log(run, "end_sys", "date1", Getsysdate(), "time1", Getsystime());
  if (run.log) {
    endprint("syslog_form");
    sysclose(run.log);
  }
  // One message covers all errors of the run and comes after the log is closed; the details are in
  // the log.
  if (run.errors) fpopmsg("job_costing_err", 0);
}

// The empty mode selects the company's own ledger, without default codes.
void jc_batch_posting_plain(const char* file_name) { jc_batch_posting(file_name, ""); }

namespace {
// Provided to the nominal ledger: the job-costing batch posting.
[[maybe_unused]] const bool jc_batch_posting_provided_to_nominal =
    nominal_upper_calls().jc_batch_posting.provide(jc_batch_posting);
}  // namespace
