// The nominal posting routine: settings, the posting file and its tables,
// the two phases, and the log of the run.
#include "src/nominal/posting/nl_posting.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/run/files.h"
#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/paths.h"
#include "platform/core/output/print.h"
#include "platform/core/run/run.h"
#include "platform/core/output/sysopen.h"
#include "platform/globals/globals.h"
#include "platform/screen/popups.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/using_da.h"
#include "src/datafile/settings/syskeys.h"
#include "src/nominal/posting/journal_from_file.h"
#include "src/nominal/posting/posting_lists.h"
#include "src/nominal/posting/posting_run.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/pricing/currency/exchange_rate.h"

namespace {

constexpr int work_row_size = 545;

std::string nl_posting_key_text(const char* name) {
  std::string value = SysKeyValue(name, "10");
  while (!value.empty() && value.back() == ' ') value.pop_back();
  return value;
}

bool key_yes(const char* name) {
  std::string value = nl_posting_key_text(name);
  for (char& ch : value) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return value == "YES";
}

nl_posting_settings read_settings() {
  nl_posting_settings s;
  s.nl_directory = nl_posting_key_text("NLFILESDD");
  s.nl_base = nl_posting_key_text("NLBASECURR");
  s.base_currency = nl_posting_key_text("BASECURR");
  if (s.base_currency.empty()) s.base_currency = s.nl_base;
  s.currency_type = nl_posting_key_text("NLCURRTYPE");
  s.rounding_account = nl_posting_key_text("NLROUNDACC").substr(0, 16);
  s.rounding_tolerance = std::strtod(nl_posting_key_text("NLROUNDTOL").c_str(), nullptr);
  s.period = nl_posting_key_text("NLPERIOD");
  s.year = nl_posting_key_text("NLYEAR");
  s.work_directory = nl_posting_key_text("WORKDD");
  const std::string local = nl_posting_key_text("LOCALDEC");
  s.local_decimals = local.empty() ? 2 : std::atoi(local.c_str());
  if (UsingDA0243()) {
    s.short_decimals = SysKeyInt("NLSHORTDEC", "10");
    if (s.short_decimals == 0) s.short_decimals = 2;
  }
  s.adjustments_open = key_yes("NLADJOPEN");
  s.post_zero = key_yes("NLPOSTZERO");
  s.account_base_when_blank = key_yes("NLMULTFOR") || nl_posting_key_text("NLFORCURR").empty();
  s.master_mode = MasterOrDA0651() != 0;
  s.discrete_numbers = s.master_mode && key_yes("CONNLDISCR");
  s.report_balance = key_yes("NLREPTBAL");
  return s;
}

void log_block(nl_posting_run& run, const char* block, const char* n1, const char* v1, const char* n2 = nullptr,
               const char* v2 = nullptr, const char* n3 = nullptr, const char* v3 = nullptr) {
  if (!run.log) return;
  useprint("sys_form", run.log);
  printfld(block, n1, v1, n2, v2, n3, v3, 0);
  endprint("sys_form");
}

bool names_own_file(const std::string& name) {
  const std::size_t slash = name.find_last_of('/');
  const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  return base.rfind("slnlP", 0) == 0 || base.rfind("plnlP", 0) == 0;
}

// The lines of a failed posting file on the log.
void print_distribution(nl_posting_run& run) {
  if (names_own_file(run.file_name) || !run.log) return;
  std::FILE* file = std::fopen(rmc(run.file_name.c_str()), "r");
  if (!file) return;
  log_block(run, "dist_heading", "text", posting_text("dist_heading").c_str());
  posting_source source{file};
  char line[posting_line_buffer];
  const char future[2] = {run.header.year_indicator, '\0'};
  while (posting_line_read(source, line)) {
    if (is_header_line(line) || is_emu_line(line) || std::strncmp(line, "0838", 4) == 0) continue;
    const nl_posting_line d = parse_detail_line(line);
    const std::string text = line;
    auto at = [&](int first, int width) {
      return text.size() >= static_cast<std::size_t>(first) ? text.substr(first - 1, width) : std::string();
    };
    useprint("sys_form", run.log);
    printfld("distribution", "nlcode", d.code.c_str(), "journal_no", d.reference.c_str(), "journal_date",
             d.transaction_date.c_str(), "journal_desc", d.description.c_str(), "journal_value",
             at(55, 20).c_str(), "journal_rept", at(120, 20).c_str(), "journal_tran", at(100, 20).c_str(),
             "future_period", future, "origin", d.origin.c_str(), "period_to", d.period.c_str(), "period_from",
             d.second_period.c_str(), 0);
    endprint("sys_form");
  }
  std::fclose(file);
}

struct posting_files {
  nl_posting_run& run;
  std::FILE* file = nullptr;
  LinkedList* list = nullptr;
  int list_owner = 0;
  bool codes_open = false;
  bool keep_file = false;

  ~posting_files() {
    if (file) std::fclose(file);
    if (run.work_handle >= 0) {
      dbi_close(run.work_handle, 0);
      dbi_drop(run.work_path.c_str(), 0, 0);
    }
    if (codes_open) nl_close_codes(&run.codes);
    int active = 0;
    if (list) ConLinkedList(posting_list::release, posting_list::by_owner, &list_owner, list, "", &active);
    if (!keep_file && !run.trace && !run.file_name.empty()) std::remove(rmc(run.file_name.c_str()));
    if (run.trace) std::fclose(run.trace);
    if (run.log) {
      sysclose(run.log);
      run.log = nullptr;
    }
  }
};

// The failed file as a held journal, when its header asks for one.
bool journal_made(nl_posting_run& run, LinkedList* list) {
  if (run.header.journal_on_failure != 'Y') return false;
  char number[11] = "";
  if (nl_journal_from_posting_file(run.file_name.c_str(), number, list) != 0) {
    posting_error_line(run, posting_text("cannot_create_jrn"));
    return false;
  }
  std::string shown = number;
  while (!shown.empty() && shown.back() == ' ') shown.pop_back();
  posting_warning_line(run, posting_text("journal_created", shown.c_str()));
  if (run_attended()) fpopmsg("journal_created", shown.c_str(), 0);
  return true;
}

// The end of a failed run. Until the file is read the run knows nothing to
// turn into a journal or print; once the posting phase has begun no journal
// is made, since the posting may be retried as it stands.
enum class failure_point { before_reading, tables, reading, posting };

int failed(nl_posting_run& run, failure_point point, LinkedList* list = nullptr) {
  posting_error_line(run, run.error);
  if (run_attended()) fpopmsg("nl_posting_failed", 0);
  const bool journal = point == failure_point::reading && journal_made(run, list);
  if (point != failure_point::before_reading && !journal) print_distribution(run);
  return -1;
}

bool open_work_table(nl_posting_run& run) {
  char name[32];
  std::snprintf(name, sizeof name, "nle%-5d", uniqueno());
  std::string base = name;
  while (!base.empty() && base.back() == ' ') base.pop_back();
  run.work_path = run.s.work_directory + base + ".t";
  if (dbi_create_keys(run.work_path.c_str(), 0, work_row_size, 1, 1, {{0, 65, false}, {181, 10, false}}) < 0)
    return false;
  run.work_handle = dbi_open(run.work_path.c_str(), 2, 0, 0);
  return run.work_handle >= 0;
}

}  // namespace

std::string posting_text(const char* key, const char* a, const char* b, const char* c) {
  return fmsg(key, a, b, c, 0);
}

void posting_error_line(nl_posting_run& run, const std::string& text) {
  log_block(run, "err_line", "errmess", text.c_str(), "failed_time", Getsystime(), "failed_date", Getsysdate());
}

void posting_warning_line(nl_posting_run& run, const std::string& text) {
  log_block(run, "warn_line", "warmess", text.c_str(), "warn_time", Getsystime(), "warn_date", Getsysdate());
}

void posting_failure(nl_posting_run& run, const char* key, const char* a, const char* b) {
  run.error = posting_text(key, a, b);
  if (run_attended()) fpopmsg(key, a, b, 0);
}

// The journal number serves only the inter-company clean-up and the
// vote-ledger company's settings ("V"), which this ledger does not carry.
int nl_posting_routine(const char* file_name, const char*, const char*) {
  ScopedApp context("nl", "posting_routine");
  nl_posting_run run;
  run.file_name = file_name ? std::string(file_name).substr(0, 81) : "";
  const char* debug = std::getenv("DEBUG");
  if (debug && debug[0] == 'Y') run.trace = topen("NL.debug", "w", 0);
  run.log = sysopen();
  log_block(run, "integration", "posting_time", Getsystime(), "posting_date", Getsysdate());
  run.s = read_settings();
  posting_files files{run};
  files.keep_file = true;
  if (!run.file_name.empty()) files.file = std::fopen(rmc(run.file_name.c_str()), "r");
  if (!files.file) {
    posting_failure(run, "posting_file_missing", run.file_name.c_str());
    return failed(run, failure_point::before_reading);
  }
  int active = 0;
  files.list = ConLinkedList(posting_list::find, posting_list::by_name, &files.list_owner, nullptr,
                             run.file_name.c_str(), &active);
  if (!active) files.list = nullptr;
  if (files.list && run.trace) DumpListToFile(files.list);
  CurrencyTables currencies("");
  run.currency_handle = currencies.cencur();
  if (run.currency_handle < 0 && !CurrencyCodeTables()) {
    posting_failure(run, "currency_file_error");
    return failed(run, failure_point::before_reading);
  }
  int sysdir = SysDirHandle(0, 0);
  if (sysdir < 0) sysdir = SysDirHandle(1, 0);
  nl_open_codes(sysdir, &run.codes, 1);
  files.codes_open = true;
  if (run.codes.posting_code_handle < 0) {
    posting_failure(run, "shcode_file_not_found");
    return failed(run, failure_point::before_reading);
  }
  files.keep_file = false;
  if (run.codes.cost_centre_length > 0 && run.codes.account_handle < 0) {
    posting_failure(run, "acc_file_not_found");
    return failed(run, failure_point::tables);
  }
  if (run.codes.master_handle < 0) {
    posting_failure(run, "nl_not_found");
    return failed(run, failure_point::tables);
  }
  if (!open_work_table(run)) {
    posting_failure(run, "work_table_error");
    return failed(run, failure_point::tables);
  }
  posting_source source{files.file, files.list};
  char line[posting_line_buffer] = "";
  if (posting_line_read(source, line) && is_header_line(line)) {
    run.header = parse_header_line(line);
  } else {
    run.header = default_header();
    source.first = true;
    std::rewind(files.file);
  }
  if (run.header.year_indicator == 'A' && !run.s.adjustments_open) {
    posting_failure(run, "cannot_post_adjm");
    return failed(run, failure_point::reading, files.list);
  }
  if (!posting_read_lines(run, source) || !posting_balance_batch(run) || !posting_balance_currencies(run))
    return failed(run, failure_point::reading, files.list);
  std::fclose(files.file);
  files.file = nullptr;
  if (!posting_write_postings(run)) return failed(run, failure_point::posting);
  log_block(run, "end_post", "time2", Getsystime());
  return 0;
}

int nl_post_batch(const char* file_name, const char* journal_number) {
  return nl_posting_routine(file_name, journal_number, "");
}
