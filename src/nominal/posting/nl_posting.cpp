// The nominal posting routine: settings, the posting file and its tables,
// the two phases, and the log of the run.
#include "src/nominal/posting/nl_posting.h"

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/run/files.h"
#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/paths.h"
#include "platform/core/output/print.h"
#include "platform/core/run/run.h"
#include "src/datafile/access/system_log_after.h"
#include "platform/globals/globals.h"
#include "src/assets/upper_calls.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/using_da.h"
#include "src/datafile/settings/syskeys.h"
#include "src/nominal/posting/intercompany_posting.h"
#include "src/nominal/posting/journal_from_file.h"
#include "src/nominal/posting/posting_support.h"
#include "src/nominal/intercompany/target_company.h"
#include "src/tables/nominal/journal_layout.h"
#include "src/tables/nominal/nominal_tables.h"
#include "platform/globals/status.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/companies/company_paths.h"
#include "platform/core/run/sysrec.h"
#include "platform/core/storage/table_handle.h"
#include "platform/core/values/strings.h"
#include "src/nominal/posting/posting_lists.h"
#include "src/nominal/posting/posting_run.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/pricing/currency/exchange_rate.h"

namespace {

constexpr int work_row_size = 545;

std::string nl_posting_key_text(const char* name) { return trimmed_right(SysKeyValue(name, "10")); }

bool nl_posting_yes(std::string value) {
  for (char& ch : value) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return value == "YES";
}

bool key_yes(const char* name) { return nl_posting_yes(nl_posting_key_text(name)); }

// A setting of the run's system-key table (the current or the vote-ledger
// company's), without trailing blanks.
std::string table_key(int sysdir, const char* name) {
  char value[40] = "";
  if (sysdir >= 0) t_rdsys(sysdir, name, value, 0, syskey_quiet);
  return trimmed_right(value);
}

nl_posting_settings read_settings(int sysdir, bool vote_routine) {
  nl_posting_settings s;
  s.nl_directory = table_key(sysdir, "NLFILESDD");
  s.nl_base = table_key(sysdir, "NLBASECURR");
  s.base_currency = table_key(sysdir, "BASECURR");
  if (s.base_currency.empty()) s.base_currency = s.nl_base;
  s.currency_type = table_key(sysdir, "NLCURRTYPE");
  s.rounding_account = table_key(sysdir, "NLROUNDACC").substr(0, 16);
  s.rounding_tolerance = std::strtod(table_key(sysdir, "NLROUNDTOL").c_str(), nullptr);
  s.period = table_key(sysdir, "NLPERIOD");
  s.year = table_key(sysdir, "NLYEAR");
  s.work_directory = table_key(sysdir, "WORKDD");
  const std::string local = table_key(sysdir, "LOCALDEC");
  s.local_decimals = local.empty() ? 2 : std::atoi(local.c_str());
  if (UsingDA0243()) {
    s.short_decimals = std::atoi(table_key(sysdir, "NLSHORTDEC").c_str());
    if (s.short_decimals == 0) s.short_decimals = 2;
  }
  s.adjustments_open = nl_posting_yes(table_key(sysdir, "NLADJOPEN"));
  s.report_balance = nl_posting_yes(table_key(sysdir, "NLREPTBAL"));
  s.multi = nl_posting_yes(table_key(sysdir, "NLMULTI"));
  s.cost_centres = table_key(sysdir, "NLCCSTR");
  // These are the current company's in every run.
  if (vote_routine) {
    // Row by row, and an account without a currency of its own takes the
    // base amount.
    s.account_base_when_blank = true;
    return s;
  }
  s.post_zero = key_yes("NLPOSTZERO");
  s.account_base_when_blank = key_yes("NLMULTFOR") || nl_posting_key_text("NLFORCURR").empty();
  s.master_mode = MasterOrDA0651() != 0;
  s.discrete_numbers = s.master_mode && key_yes("CONNLDISCR");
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

// The lines of a failed posting file on the log, from the posting list
// registered under its name when there is one.
void print_distribution(nl_posting_run& run, LinkedList* list) {
  if (names_own_file(run.file_name) || !run.log) return;
  std::FILE* file = list ? nullptr : std::fopen(rmc(run.file_name.c_str()), "r");
  if (!file && !list) return;
  log_block(run, "dist_heading", "text", posting_text("dist_heading").c_str());
  posting_source source{file, list};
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
  if (file) std::fclose(file);
}

// A posting file kept for a later run, whose lines came in a posting list:
// the list's lines are written to it, so that nothing of the batch is lost
// once the list is given back. A file not written whole is named on the log.
void kept_file_write(nl_posting_run& run, LinkedList* list) {
  std::FILE* file = std::fopen(rmc(run.file_name.c_str()), "w");
  bool written = file != nullptr;
  posting_source source{nullptr, list};
  char line[posting_line_buffer];
  while (written && posting_line_read(source, line)) written = std::fprintf(file, "%s\n", line) >= 0;
  if (file) written = std::fclose(file) == 0 && written;
  if (!written) posting_error_line(run, posting_text("kept_file_not_written", run.file_name.c_str()));
}

// Work tables still held when their posting ended, and held again once the
// caller's transaction had ended; dropped at the next posting.
std::vector<std::string>& work_tables_left() {
  static std::vector<std::string> left;
  return left;
}

// Once the caller's transaction has ended: the work tables it held.
void work_tables_drop_after(const char*, const std::vector<const char*>& paths) {
  for (const char* path : paths)
    if (dbi_drop(path, 0, 0) == dbstatus::table_held) work_tables_left().push_back(path);
}

// A posting inside a caller's open transaction cannot drop its work table,
// which the transaction holds: it is dropped once that transaction has
// ended, committed or rolled back.
void work_table_drop(const std::string& path) {
  if (dbi_drop(path.c_str(), 0, 0) != dbstatus::table_held) return;
  if (dbi_in_transaction())
    tell_after_transaction_list("", {path}, work_tables_drop_after);
  else
    work_tables_left().push_back(path);
}

void work_tables_left_drop() {
  std::vector<std::string> left;
  left.swap(work_tables_left());
  for (const std::string& path : left) work_table_drop(path);
}

struct posting_files {
  explicit posting_files(nl_posting_run& posting_run) : run(posting_run) {}
  posting_files(const posting_files&) = delete;
  posting_files& operator=(const posting_files&) = delete;

  nl_posting_run& run;
  std::FILE* file = nullptr;
  LinkedList* list = nullptr;
  int list_owner = 0;
  bool codes_open = false;
  bool keep_file = false;
  std::string interco_path;  // the batch with its balancing lines ("NLMULTI")
  TableHandle pairs;         // nlintco.m
  TableHandle vote_sysdir;   // option "V"

  ~posting_files() {
    if (file) std::fclose(file);
    if (!interco_path.empty() && !run.trace) std::remove(rmc(interco_path.c_str()));
    if (run.work_handle >= 0) {
      dbi_close(run.work_handle, 0);
      work_table_drop(run.work_path);
    }
    if (codes_open) nl_close_codes(&run.codes);
    int active = 0;
    if (list && keep_file) kept_file_write(run, list);
    if (list) ConLinkedList(posting_list::release, posting_list::by_owner, &list_owner, list, "", &active);
    if (!keep_file && !run.trace && !run.file_name.empty()) std::remove(rmc(run.file_name.c_str()));
    if (run.trace) std::fclose(run.trace);
    if (run.log) {
      system_log_close(run.log);
      run.log = nullptr;
    }
  }
};

// The failed file as a held journal, when its header asks for one.
bool journal_made(nl_posting_run& run, LinkedList* list) {
  if (run.header.journal_on_failure != 'Y') return false;
  char number[11] = "";
  // A vote-ledger posting's journal belongs to the vote-ledger company.
  char company[9];
  std::snprintf(company, sizeof company, "%s", run.vote_company.c_str());
  const bool target = run.vote && company[0] != '\0';
  if (target) nl_target_company(company, 1);
  const int made = nl_journal_from_posting_file(run.file_name.c_str(), number, list);
  if (target) nl_target_company(company, 2);
  if (made != 0) {
    posting_error_line(run, posting_text("cannot_create_jrn"));
    return false;
  }
  std::string shown = number;
  while (!shown.empty() && shown.back() == ' ') shown.pop_back();
  posting_warning_line(run, posting_text("journal_created", shown.c_str()));
  if (run_attended()) tell_after_transaction("journal_created", shown.c_str(), 0);
  return true;
}

// The directory of the ledger's tables: of the vote-ledger company when
// the run posts there, else "NLFILESDD".
std::string nl_directory_path(const nl_posting_run& run) {
  char company[16];
  std::snprintf(company, sizeof company, "%s", run.vote_company.c_str());
  char path[COMPANY_PATH_SIZE];
  if (run.vote && IsOtherCompany(company) && CompanyDirPath(company, "NLFILESDD", path)) return path;
  return run.s.nl_directory;
}

bool open_pairs(nl_posting_run& run, posting_files& files) {
  const std::string directory = nl_directory_path(run);
  std::vector<char> path(directory.size() + 16);
  evalpath(path.data(), directory.c_str(), "nlintco.m");
  int handle = -1;
  if (AOpen(path.data(), nullptr, 0, &handle, 0, 0) < 0) return false;
  files.pairs = TableHandle(handle);
  run.interco.pairs_handle = handle;
  run.interco.short_codes_handle = run.codes.posting_code_handle;
  run.interco.company_length = intercompany_segment_length(run.s.cost_centres.c_str());
  return true;
}

// Back to the first detail line of the source.
void restart_source(posting_source& source, bool has_header) {
  source.first = true;
  if (source.file) std::rewind(source.file);
  char header[posting_line_buffer];
  if (has_header) posting_line_read(source, header);
}

// A multi-company batch whose first line is not a nominal journal's is
// read from a work file of its lines and their balancing lines.
bool prepare_intercompany(nl_posting_run& run, posting_files& files, posting_source& source, const char* header) {
  char line[posting_line_buffer];
  const bool any = posting_line_read(source, line) != 0;
  restart_source(source, header != nullptr);
  if (!any) return true;
  if (posting_columns(line, 94, 1)[0] == 'N') {
    run.posting_company = intercompany_code_company(posting_columns(line, 1, 16), run.interco);
    return true;
  }
  char name[600];
  std::snprintf(name, sizeof name, "%sepst%d.t", trimmed_right(run.s.work_directory).c_str(), uniqueno());
  files.interco_path = name;
  std::FILE* work = std::fopen(rmc(name), "w");
  if (!work) {
    run.error = posting_text("intcom_work_err", name);
    return false;
  }
  if (header) std::fprintf(work, "%s\n", header);
  const bool prepared = interco_prepare_file(source, work, run.error, run.interco, run.pairs, run.posting_company);
  // What was copied must reach the file before it is read back.
  bool written = std::fflush(work) == 0 && !std::ferror(work);
  int failure = written ? 0 : errno;
  if (std::fclose(work) != 0 && written) {
    written = false;
    failure = errno;
  }
  if (!prepared) return false;
  if (!written) {
    run.error = posting_text("intcom_work_err", name) + ": " + std::strerror(failure);
    return false;
  }
  std::fclose(files.file);
  files.file = std::fopen(rmc(name), "r");
  if (!files.file) {
    run.error = posting_text("intcom_work_err", name);
    return false;
  }
  source = posting_source{files.file, nullptr};
  restart_source(source, header != nullptr);
  return true;
}

// After the year end, before the periods roll on: a journal marked "B"
// belongs to the year that ended, and is posted into it. False when the
// journal cannot be read.
bool take_journal_year(nl_posting_run& run) {
  if (!UsingDA0829() || run.journal_number.empty() || !key_yes("NLADJOPEN") ||
      nl_posting_key_text("NLPERIOD") == nl_posting_key_text("LASTPERIOD"))
    return true;
  char company[16];
  std::snprintf(company, sizeof company, "%s", run.vote_company.c_str());
  const bool other = run.vote && IsOtherCompany(company);
  constexpr int instance = 1;
  if ((other ? CompanyFileOpen(company, nljrn_file, instance, 0) : FileOpen(nljrn_file, instance, 0)) < 0)
    return false;
  char key[121];
  std::snprintf(key, sizeof key, "%-14.14s", run.journal_number.c_str());
  nljrn_rec page{};
  const bool found = nljrn_read(&page, 0, instance, 'D', 1, key) == 1;
  const int status = *Geterrcode();
  if (other) FileClose(nljrn_file, instance);
  if (!found) return dbstatus::no_row(status);
  if (page.journal_code[0] == 'B') {
    char year[8];
    std::snprintf(year, sizeof year, "%02d", (std::atoi(run.s.year.c_str()) + 99) % 100);
    run.s.year = year;
  }
  return true;
}

// The end of a failed run. Until the file is read the run knows nothing to
// turn into a journal or print; once the posting phase has begun no journal
// is made, since the posting may be retried as it stands.
enum class failure_point { before_reading, tables, reading, posting };

int failed(nl_posting_run& run, failure_point point, LinkedList* list = nullptr) {
  posting_error_line(run, run.error);
  if (run_attended()) tell_after_transaction("nl_posting_failed", 0);
  const bool journal = point == failure_point::reading && journal_made(run, list);
  if (point != failure_point::before_reading && !journal) print_distribution(run, list);
  if (run.s.multi && !Delete_intercompany(nl_directory_path(run), run.journal_number))
    posting_error_line(run, posting_text("interco_rows_kept", trimmed_right(run.journal_number).c_str()));
  return -1;
}

bool open_work_table(nl_posting_run& run) {
  work_tables_left_drop();
  // One name a posting: the work table of a posting inside a caller's
  // transaction is dropped only once that transaction has ended.
  static int postings = 0;
  char name[40];
  std::snprintf(name, sizeof name, "nle%d_%d", uniqueno(), ++postings);
  run.work_path = run.s.work_directory + name + ".t";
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
  if (run_attended()) tell_after_transaction(key, a, b, 0);
}

namespace {

// The routine, in the nominal ledger's form or the vote ledger's.
int posting_routine(const char* file_name, const char* journal_number, const char* option, bool vote_routine) {
  ScopedApp context("nl", "posting_routine");
  nl_posting_run run;
  run.vote_routine = vote_routine;
  run.file_name = file_name ? std::string(file_name).substr(0, 81) : "";
  run.journal_number = journal_number ? journal_number : "";
  run.vote = option && std::strcmp(option, "V") == 0;
  const char* debug = std::getenv("DEBUG");
  if (debug && debug[0] == 'Y') run.trace = topen("NL.debug", "w", 0);
  run.log = system_log_open();
  log_block(run, "integration", "posting_time", Getsystime(), "posting_date", Getsysdate());
  posting_files files{run};
  files.keep_file = true;
  int sysdir = -1;
  if (run.vote) {
    files.vote_sysdir = TableHandle(vl_company_sysdir(0, run.vote_company));
    sysdir = files.vote_sysdir.handle();
    if (sysdir < 0) {
      posting_failure(run, "vl_sysdir_err");
      return failed(run, failure_point::before_reading);
    }
  } else {
    sysdir = SysDirHandle(0, 0);
    if (sysdir < 0) sysdir = SysDirHandle(1, 0);
  }
  run.s = read_settings(sysdir, vote_routine);
  if (!vote_routine && !take_journal_year(run)) {
    posting_failure(run, "journal_read_err", trimmed_right(run.journal_number).c_str());
    return failed(run, failure_point::before_reading);
  }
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
  char vote_company[16];
  std::snprintf(vote_company, sizeof vote_company, "%s", run.vote_company.c_str());
  const bool vote_elsewhere = run.vote && IsOtherCompany(vote_company);
  CurrencyTables currencies(vote_elsewhere ? vote_company : "");
  run.currency_handle = currencies.cencur();
  if (run.currency_handle < 0 && !CurrencyCodeTables()) {
    posting_failure(run, "currency_file_error");
    return failed(run, failure_point::before_reading);
  }
  if (vote_elsewhere)
    nl_open_codes_company(vote_company, sysdir, &run.codes, 1);
  else
    nl_open_codes(sysdir, &run.codes, 1);
  files.codes_open = true;
  if (run.codes.posting_code_handle < 0) {
    posting_failure(run, "shcode_file_not_found");
    return failed(run, failure_point::before_reading);
  }
  files.keep_file = false;
  if (run.s.multi && !open_pairs(run, files)) {
    posting_failure(run, "intcom_file_err");
    return failed(run, failure_point::tables, files.list);
  }
  if (run.codes.cost_centre_length > 0 && run.codes.account_handle < 0) {
    posting_failure(run, "acc_file_not_found");
    return failed(run, failure_point::tables, files.list);
  }
  if (run.codes.master_handle < 0) {
    posting_failure(run, "nl_not_found");
    return failed(run, failure_point::tables, files.list);
  }
  if (!open_work_table(run)) {
    posting_failure(run, "work_table_error");
    return failed(run, failure_point::tables, files.list);
  }
  posting_source source{files.file, files.list};
  char line[posting_line_buffer] = "";
  const bool has_header = posting_line_read(source, line) && is_header_line(line);
  if (has_header) {
    run.header = parse_header_line(line);
  } else {
    run.header = default_header();
    restart_source(source, false);
  }
  if (run.header.year_indicator == 'A' && !run.s.adjustments_open) {
    posting_failure(run, "cannot_post_adjm");
    return failed(run, failure_point::reading, files.list);
  }
  if (run.s.multi && !prepare_intercompany(run, files, source, has_header ? line : nullptr))
    return failed(run, failure_point::reading, files.list);
  if (!posting_read_lines(run, source) || !posting_balance_batch(run) || !posting_balance_currencies(run))
    return failed(run, failure_point::reading, files.list);
  std::fclose(files.file);
  files.file = nullptr;
  if (!posting_write_postings(run)) return failed(run, failure_point::posting, files.list);
  log_block(run, "end_post", "time2", Getsystime());
  return 0;
}

}  // namespace

int nl_posting_routine(const char* file_name, const char* journal_number, const char* option) {
  return posting_routine(file_name, journal_number, option, false);
}

int nl_vote_posting_routine(const char* file_name, const char* journal_number, const char* option) {
  return posting_routine(file_name, journal_number, option, true);
}

int nl_post_batch(const char* file_name, const char* journal_number) {
  return nl_posting_routine(file_name, journal_number, "");
}

namespace {
int post_fixed_asset_transfers(const char* file_name) { return nl_post_batch(file_name, ""); }
// The fixed-asset integration hands its transfer entries to this routine
// once the assets it wrote stand.
[[maybe_unused]] const bool fixed_asset_posting_registered =
    assets_upper_calls().post_nominal_file.provide(post_fixed_asset_transfers);
}  // namespace
