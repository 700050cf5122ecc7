// The cash-book batch posting.
#include "src/salesledger/cash_book/cash_book_batch_post.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/core/output/print.h"
#include "platform/core/run/appstate.h"
#include "platform/core/run/paths.h"
#include "platform/core/run/user.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/system_log_after.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/setting_checks.h"
#include "src/datafile/settings/syskey_getters.h"
#include "src/datafile/settings/syskeys.h"
#include "src/pricing/periods/periods.h"
#include "src/purchasing/supplier_table.h"
#include "src/salesledger/customer_read.h"
#include "src/salesledger/posting_files/posting_file_cut.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/salesledger/upper_calls.h"
#include "src/tables/cash_book/cash_book_rows.h"
#include "src/tax/intphase.h"
#include "src/cheques/cheque_numbers/cash_history_source.h"

namespace {

// Posts a file of fixed-width cash-book lines to the bank transactions and balances. Each line is
// cut into its columns, placed in a period relative to the cash book's current one and posted in a
// transaction of its own, so one refused line does not undo the others. cash_book_run carries the
// log, the error count and the current year and period through these steps and must be filled
// before the first line is posted. Lines not posted are gathered and written back at the end,
// whether the run went through or stopped early.
constexpr int cash_book_instance = 2;
constexpr int cash_book_last_number = 99999;

struct cash_book_line {
  std::string bank, year, period, reference, date, type, account, analysis[3], further_code, description,
      extra_code;
  std::string batch, document_reference;  // the cash-book document the line comes from
  char kind = ' ';                        // its payment type, or "B"/"R" for a receipt
  double base_amount = 0, bank_amount = 0;
  // When set, emu_amount is the amount posted and bank_amount goes into the extension's
  // currency_amount.
  bool emu = false;
  std::string emu_currency;
  double emu_amount = 0;
};

// State of one run; an error count above zero makes the run answer -1 even when other lines were
// posted.
struct cash_book_run {
  FILE* log = nullptr;
  int errors = 0;
  std::string module;
  std::string year, period;  // "CBYEAR", "CBPERIOD"
};

std::string cash_book_column(const std::string& line, std::size_t from, std::size_t width) {
  // substr throws when it starts past the end, so a short line gives empty columns instead.
  return from < line.size() ? line.substr(from, width) : "";
}

void cash_book_log(const cash_book_run& run, const char* block, const char* name1, const char* value1,
                   const char* name2 = nullptr, const char* value2 = nullptr) {
  // The log may not have opened; posting goes on without it.
  if (!run.log) return;
  useprint("sys_form", run.log);
  if (name2)
    printfld(block, name1, value1, name2, value2, 0);
  else
    printfld(block, name1, value1, 0);
}

void cash_book_error(cash_book_run& run, const std::string& bank, const std::string& reason) {
  cash_book_log(run, "syserror", "bank", bank.c_str(), "error", reason.c_str());
  ++run.errors;
}

// The columns cover characters 0 to 189 without gaps; batch (161), document reference (169) and
// kind (179) lie between description and extra_code (180).
cash_book_line cash_book_cut(const std::string& text) {
  cash_book_line l;
  l.bank = trimmed_right(cash_book_column(text, 0, 16));
  l.year = cash_book_column(text, 16, 2);
  l.period = cash_book_column(text, 18, 2);
  l.reference = cash_book_column(text, 20, 10);
  l.date = cash_book_column(text, 30, 8);
  l.type = cash_book_column(text, 38, 3);
  l.account = cash_book_column(text, 41, 8);
  l.base_amount = std::atof(cash_book_column(text, 49, 20).c_str());
  l.bank_amount = std::atof(cash_book_column(text, 69, 20).c_str());
  for (int i = 0; i < 3; ++i) l.analysis[i] = cash_book_column(text, 89 + 10 * static_cast<std::size_t>(i), 10);
  l.further_code = cash_book_column(text, 119, 10);
  l.description = cash_book_column(text, 129, 32);
  l.extra_code = cash_book_column(text, 180, 10);
  l.batch = cash_book_column(text, 161, 8);
  l.document_reference = cash_book_column(text, 169, 10);
  const std::string kind = cash_book_column(text, 179, 1);
  l.kind = kind.empty() ? ' ' : kind[0];
  return l;
}

// The period key of the line (year, month, kind) and its kind; false when a
// period has no date.
bool cash_book_period(const cash_book_run& run, const cash_book_line& l, std::string& key, char& kind) {
  char current[16] = "", own[16] = "";
  // Year and period are both weighed in this branch. With the book at year 24, period 03, a line
  // of 23/12 is 'P', 25/01 and 24/05 are 'F' and 24/02 is 'C'.
  if (intphase_check()) {
    // The book's period is looked up only to be sure that it has a date; the key uses the line's
    // own.
    if (!ledger_period_of_date(run.period.c_str(), current, "CB") ||
        !calendar_period_of_date(l.period.c_str(), l.year.c_str(), own))
      return false;
    const int line_year = full_year(std::atoi(l.year.c_str())), book_year = full_year(std::atoi(run.year.c_str()));
    if (line_year != book_year)
      kind = line_year > book_year ? 'F' : 'P';
    else
      kind = std::atoi(l.period.c_str()) > std::atoi(run.period.c_str()) ? 'F' : 'C';
  } else {
    // Here the dates stored for the two periods decide and the line's year is not looked at, so
    // the kind is 'F' or 'C', never 'P'.
    const std::string book_date = trimmed_right(SysKeyValue(("PERDATE" + run.period).c_str(), "10"));
    const std::string line_date = trimmed_right(SysKeyValue(("PERDATE" + l.period).c_str(), "10"));
    if (book_date.empty() || line_date.empty()) return false;
    std::snprintf(own, sizeof own, "%s", line_date.c_str());
    kind = date_compare(book_date.c_str(), line_date.c_str()) < 0 ? 'F' : 'C';
  }
  // The date is cut as dd/mm/yy: 31/03/24 with kind 'C' gives "2403C", which sorts by year before
  // month.
  const std::string date(own);
  key = cash_book_column(date, 6, 2) + cash_book_column(date, 3, 2) + kind;
  return true;
}

// The description of the transaction: the line's, or under the cheque
// layout the name of the line's customer or supplier.
std::string cash_book_description(const cash_book_run& run, const cash_book_line& l) {
  // The look-up goes by the module the run was started from; a name that is not found leaves the
  // line's description.
  if (!ChequeLayoutYes()) return l.description;
  if (run.module == "pl") {
    char key[121];
    std::snprintf(key, sizeof key, "%-8.8s", l.account.c_str());
    plsupp_rec supplier{};
    if (FileRead(plsupp_file, 1, "D", 1, key, 0, &supplier, 0)) return field_text(supplier.name, 32);
  } else if (run.module == "sl") {
    slcust_rec customer{};
    if (customer_read(l.account.c_str(), &customer)) return field_text(customer.name, 32);
  }
  return l.description;
}

// Adds the line's amount to the bank's balances by its kind.
void cash_book_balances(const cash_book_run& run, cbbank_rec& bank, const cash_book_line& l, char kind, double amount) {
  const int p = std::atoi(l.period.c_str());
  // Keeps p - 1 between 0 and 17; a line with another period leaves the balances as they are.
  if (p < 1 || p > 18) return;
  if (kind == 'C') {
    bank.current_balance += amount;
    bank.current_periods[p - 1] += amount;
  } else if (kind == 'P') {
    // The amount goes into both balances: what is booked into the previous year also counts in the
    // current one.
    bank.previous_year_balance += amount;
    bank.current_balance += amount;
    bank.previous_periods[p - 1] += amount;
  } else if (full_year(std::atoi(l.year.c_str())) > full_year(std::atoi(run.year.c_str()))) {
    // Later postings touch a period figure only: next_periods for a later year, current_periods
    // below for a later period of this year.
    bank.next_periods[p - 1] += amount;
  } else {
    bank.current_periods[p - 1] += amount;
  }
}

// Posts the line whole: its transaction and the bank's balances; false
// (logged) when nothing of it was posted. What its history met is told once
// its transaction is over.
bool cash_book_post_line(cash_book_run& run, const cash_book_line& l, const std::string& period_key, char kind) {
  // A return before commit() leaves the history, the transaction row and the bank as they were.
  TransactionScope line;
  char key[121];
  std::snprintf(key, sizeof key, "%-17.17s", l.bank.c_str());
  cbbank_rec bank{};
  LockWait wait("bank " + l.bank);
  bool found;
  // The bank row is read with a lock, as its last number and balances are changed below and
  // written back. The key is built again for each try, whatever the read left in it.
  while (!(found = FileRead(cbbank_file, cash_book_instance, "D", 1, key, 1, &bank, 0)) &&
         *Geterrcode() == dbstatus::locked && wait.again())
    std::snprintf(key, sizeof key, "%-17.17s", l.bank.c_str());
  if (!found) {
    cash_book_error(run, l.bank, fmsg(*Geterrcode() == dbstatus::missing ? "bank_missing" : "bank_locked",
                                      l.bank.c_str(), 0));
    return false;
  }
  const bool in_currency = !blank(bank.currency);
  // An emu line posts emu_amount even to a bank with a currency. Otherwise a line with 100 base
  // and 120 bank money posts 120 to a bank with a currency and 100 to one without.
  const double amount = l.emu ? l.emu_amount : (in_currency ? l.bank_amount : l.base_amount);
  cbtran_rec row{};
  std::snprintf(row.period_key, sizeof row.period_key, "%s", period_key.c_str());
  std::snprintf(row.reference, sizeof row.reference, "%-10.10s", l.reference.c_str());
  std::snprintf(row.date, sizeof row.date, "%-8.8s", l.date.c_str());
  std::snprintf(row.type, sizeof row.type, "%-3.3s", l.type.c_str());
  std::snprintf(row.account, sizeof row.account, "%-8.8s", l.account.c_str());
  row.amount = amount;
  std::memset(row.history_number, ' ', 10);
  std::memset(row.blank_86, ' ', 8);
  std::memset(row.blank_96, ' ', 3);
  std::snprintf(row.user, sizeof row.user, "%-10.10s", ch_getuser());
  std::snprintf(row.posting_date, sizeof row.posting_date, "%s", Getsysdate());
  std::snprintf(row.posting_time, sizeof row.posting_time, "%.8s", Getsystime());
  for (int i = 0; i < 3; ++i) std::snprintf(row.analysis[i], sizeof row.analysis[i], "%-10.10s", l.analysis[i].c_str());
  std::snprintf(row.further_code, sizeof row.further_code, "%-10.10s", l.further_code.c_str());
  std::memset(row.blank_183, ' ', 10);
  cbtran_xstruct extension{};
  std::snprintf(extension.description, sizeof extension.description, "%-32.32s",
                cash_book_description(run, l).c_str());
  std::snprintf(extension.extra_code, sizeof extension.extra_code, "%-10.10s", l.extra_code.c_str());
  if (l.emu) {
    extension.emu[0] = 'Y';
    std::snprintf(extension.currency, sizeof extension.currency, "%-3.3s", l.emu_currency.c_str());
    extension.currency_amount = l.bank_amount;
  }
  if (CBTransactionHistory()) {
    // The history and the cheque register stand or fall with the line.
    const std::string payee = trimmed_left(l.account);
    // source holds bare pointers, so payee is a named string that lives until the call is over.
    const cash_history_source source{l.bank.c_str(), l.batch.c_str(), l.document_reference.c_str(), payee.c_str(),
                                     l.kind, l.extra_code.c_str(), nullptr};
    // Comes before the row is written because the row stores the sequence returned; row.key is
    // still empty at this point.
    const int sequence = salesledger_upper_calls().cash_history_write(row, source);
    if (sequence == 0) {
      cash_book_error(run, l.bank, fmsg("history_write_failed", l.reference.c_str(), 0));
      return false;
    }
    std::snprintf(row.history_number, sizeof row.history_number, "%5d%5s", sequence, "");
  }
  // The next number of the bank; one another transaction holds already
  // gives way to the one after it.
  bool written = false;
  // The bound allows a full round of the numbers, so the loop ends even when all of them are
  // taken.
  for (int tries = 0; tries <= cash_book_last_number && !written; ++tries) {
    bank.last_transaction =
        bank.last_transaction >= cash_book_last_number || bank.last_transaction < 0 ? 1 : bank.last_transaction + 1;
    // The bank is right-aligned in 16 places: "BANK1" and 7 give eleven blanks, "BANK1/", four
    // blanks and "7".
    std::snprintf(row.key, sizeof row.key, "%16.16s/%5d", l.bank.c_str(), bank.last_transaction % 100000);
    FXSelect(cbtran_file, -1);
    written = FileWritex(cbtran_file, cash_book_instance, -1, &row, &extension, 1, sizeof row, sizeof extension);
    if (!written && *Geterrcode() != dbstatus::duplicate) break;
  }
  if (!written) {
    cash_book_error(run, l.bank, std::string(fmsg("tran_write_failed", 0)) + " " + row.key);
    return false;
  }
  cash_book_balances(run, bank, l, kind, amount);
  // The rewrite stores the balances together with last_transaction, so the number used and the
  // amount posted stand or fall as one.
  if (!FileRewrite(cbbank_file, cash_book_instance, &bank) || !line.commit()) {
    cash_book_error(run, l.bank, fmsg("bank_write_failed", l.bank.c_str(), 0));
    return false;
  }
  return true;
}

}  // namespace

int cb_batch_posting(const char* file_name) {
  cash_book_run run;
  // Taken before the scope below names "cb", since the description look-up needs the caller's
  // module.
  run.module = std::string(Get_module()).substr(0, 2);
  ScopedApp app("cb", "batch_posting");
  // The name is taken whole: a cut name would name another file.
  const std::string name = file_name ? file_name : "";
  const std::string path = name.empty() ? "" : rmc(name.c_str());
  std::vector<std::string> lines;
  {
    std::ifstream in;
    std::error_code error;
    if (!path.empty() && std::filesystem::is_regular_file(path, error)) in.open(path);
    if (!in) {
      fpopmsg("cb_posting_not_found", name.c_str(), 0);
      return -1;
    }
    for (std::string line; std::getline(in, line);) lines.push_back(line.substr(0, 299));
  }
  if (FileOpen(cbbank_file, cash_book_instance, -1) < 0 || FileOpen(cbtran_file, cash_book_instance, -1) < 0) {
    fpopmsg("cb_bank_file_in_use", 0);
    return -1;
  }
  run.year = field_text(SysKeyValue("CBYEAR", "10"), 2);
  char period[11];
  std::snprintf(period, sizeof period, "%s", SysKeyValue("CBPERIOD", "10"));
  // The hook is handed the buffer and may change it, so the period is taken from it only
  // afterwards.
  CBPeriodHook(SysDirHandle(0, 0), period);
  run.period = field_text(period, 2);
  run.log = system_log_open();
  cash_book_log(run, "syshead", "time1", Getsystime());
  std::size_t at = 0;
  // With this header each posting is a pair of lines: the cash-book line and its " EMUDETAIL"
  // line.
  const bool emu_mode = !lines.empty() && lines[0].rfind(" EMUHEADER", 0) == 0;
  if (emu_mode) at = 1;
  // The lines not posted stay in the file, so that a second run posts them
  // and nothing twice; the header line goes with them.
  std::vector<std::string> unposted;
  const auto keep_lines = [&](std::size_t from, std::size_t to) {
    if (emu_mode && unposted.empty()) unposted.push_back(lines[0]);
    unposted.insert(unposted.end(), lines.begin() + static_cast<long>(from), lines.begin() + static_cast<long>(to));
  };
  const char* stopped = nullptr;
  while (at < lines.size() && !stopped) {
    cash_book_line l = cash_book_cut(lines[at]);
    std::size_t next = at + 1;
    if (emu_mode) {
      // at still points to the first line of the pair, so the stop keeps that line and all that
      // follow.
      if (next >= lines.size() || lines[next].rfind(" EMUDETAIL", 0) != 0) {
        stopped = "emu_line_missing";
        break;
      }
      l.emu = true;
      l.emu_currency = cash_book_column(lines[next], 10, 3);
      if (blank(l.emu_currency.c_str())) l.emu_currency = field_text(BaseCurr(), 3);
      l.emu_amount = std::atof(cash_book_column(lines[next], 13, 20).c_str());
      ++next;
    }
    std::string period_key;
    char kind = 'C';
    // A period without a date ends the run, unlike a line that fails to post, which is kept while
    // the next is tried.
    if (!cash_book_period(run, l, period_key, kind)) {
      stopped = "no_per_date";
      break;
    }
    if (!cash_book_post_line(run, l, period_key, kind)) keep_lines(at, next);
    at = next;
  }
  if (stopped) {
    fpopmsg(stopped, 0);
    keep_lines(at, lines.size());
    ++run.errors;
  } else if (!SysKeySet("CBCSHPOST", "YES")) {
    cash_book_error(run, "", fmsg("key_not_set", "CBCSHPOST", 0));
  }
  // Called even with nothing left over, because posted lines that stayed in the file would be
  // posted again by the next run.
  if (!posting_file_cut(path, unposted)) cash_book_error(run, "", fmsg("file_not_kept", path.c_str(), 0));
  cash_book_log(run, "sysend", "time2", Getsystime());
  if (run.log) {
    endprint("sys_form");
    system_log_close(run.log);
  }
  if (run.errors == 0) return 0;
  // A stopped run has already shown its own message.
  if (!stopped) fpopmsg("see_syslog", 0);
  return -1;
}
