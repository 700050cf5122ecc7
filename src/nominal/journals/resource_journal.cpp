// The resource postings of a nominal journal and the keeping of its lines'
// resource details.
#include "src/nominal/journals/resource_journal.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/appstate.h"
#include "platform/core/run/run.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/values/dates.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/common/system_log.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/settings/syskeys.h"
#include "src/nominal/journals/resource_ledger_rows.h"
#include "src/nominal/journals/resource_postings.h"
#include "src/datafile/access/told_after.h"
#include "src/pricing/periods/periods.h"
#include "src/tables/nominal/journal_layout.h"
#include "src/tables/projects/resource_rows.h"
#include "src/tables/projects/resource_tables.h"

namespace {

constexpr int rl_details_instance = 1;         // read only
constexpr int rl_details_update_instance = 2;  // for deleting

// A page of the journal under its lock, waiting while another user holds it:
// the page of the key, or the page after it. The page after is found
// unlocked first, so that a page of the next journal held by its user is
// never waited on.
int rl_journal_take(int handle, const char* key, bool next, nljrn_rec* page) {
  const std::string journal = trimmed_right(field_text(key, 10));
  char page_key[121];
  std::snprintf(page_key, sizeof page_key, "%s", key);
  if (next) {
    const int found = nljrn_AReadN(handle, page_key, 0, page);
    if (found < 0 || std::strncmp(page->key, key, 10) != 0) return found;
    std::snprintf(page_key, sizeof page_key, "%.14s", page->key);
  }
  LockWait wait("journal " + journal);
  for (;;) {
    char read_key[121];
    std::snprintf(read_key, sizeof read_key, "%s", page_key);
    const int status = nljrn_AReadD(handle, read_key, 1, page);
    if (status != dbstatus::locked) return status;
    // Inside a caller's transaction nobody is asked to wait: its rows would
    // stay held as long as the message stood. Past the bound the journal
    // is told once the transaction has ended.
    if (run_attended() && !dbi_in_transaction()) {
      fpopmsg("journal_locked", journal.c_str(), 0);
    } else if (!wait.again()) {
      if (dbi_in_transaction()) tell_after_transaction("journal_locked", journal.c_str(), 0);
      return status;
    }
  }
}

// A journal whose pages could not all be read is not posted: told in the
// system log, the result a failure.
int rl_journal_not_read(const char* journal, int status) {
  syslog_entry(fmsg("journal_not_read", trimmed_right(journal).c_str(), std::to_string(status).c_str(), 0), nullptr);
  return 0;
}

// The calendar period of the calendar's posting period ("YYPP"), empty when
// the calendar has no such period.
std::string rl_calendar_period(const char* calendar, const char* period) {
  if (FileOpen(rlcl_file, rl_details_instance, 0) < 0) return "";
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s%-5.5s", calendar, period);
  rlcl_rec row{};
  if (!file_row_or_stop(FileRead(rlcl_file, rl_details_instance, "D", 1, key, 0, &row, 0), "rlcl.m")) return "";
  return field_text(row.period, 4);
}

// The resource posting of a line from its details.
rl_posting_rec rl_journal_posting(const rljx_rec& row, const nljrn_rec& page, int slot) {
  rl_posting_rec p{};
  std::snprintf(p.project, sizeof p.project, "%.20s", row.project);
  std::snprintf(p.expense_code, sizeof p.expense_code, "%.20s", row.expense_code);
  std::snprintf(p.period, sizeof p.period, "%.5s", row.period);
  std::snprintf(p.calendar_period, sizeof p.calendar_period, "%.4s",
                rl_posting_period(rl_calendar_period(row.calendar, row.period).c_str()).c_str());
  std::snprintf(p.calendar, sizeof p.calendar, "%.10s", row.calendar);
  std::snprintf(p.resource_type, sizeof p.resource_type, "%.10s", row.resource_type);
  std::snprintf(p.resource, sizeof p.resource, "%.10s", row.resource);
  std::snprintf(p.unit, sizeof p.unit, "%.10s", row.unit);
  std::snprintf(p.further_code, sizeof p.further_code, "%.10s", row.further_code);
  std::snprintf(p.code1, sizeof p.code1, "%.1s", row.code1);
  std::snprintf(p.code16, sizeof p.code16, "%.16s", row.code16);
  std::snprintf(p.nominal_code, sizeof p.nominal_code, "%.16s", page.line_account[slot]);
  p.day_number = row.day_number;
  for (int i = 0; i < 10; ++i) std::snprintf(p.texts[i], sizeof p.texts[i], "%.40s", row.texts[i]);
  std::snprintf(p.code10a, sizeof p.code10a, "%.10s", row.code10a);
  std::snprintf(p.code16b, sizeof p.code16b, "%.16s", row.code16b);
  std::snprintf(p.code10b, sizeof p.code10b, "%.10s", row.code10b);
  std::snprintf(p.page_text, sizeof p.page_text, "%.11s", reinterpret_cast<const char*>(&page) + 3426);
  std::snprintf(p.line_description, sizeof p.line_description, "%.10s", page.line_description[slot]);
  p.quantity = row.quantity;
  p.second_amount = -row.second_amount;
  p.value = -page.line_base_amount[slot];
  p.flag1 = p.flag2 = ' ';
  return p;
}

// The keys of the rows to delete: the key's own row, or every row of the
// key's page (its first 14 characters).
void rljx_row_keys(const char* key, bool one_line, std::vector<std::string>* keys) {
  char at[121];
  std::snprintf(at, sizeof at, "%s", key);
  rljx_rec row{};
  if (one_line) {
    if (file_row_or_stop(rljx_read(&row, 0, rl_details_update_instance, 'D', 1, at), "rljx.m")) keys->push_back(key);
    return;
  }
  for (bool found = file_row_or_stop(FileReadFrom(rljx_file, rl_details_update_instance, 1, at, &row), "rljx.m");
       found && std::strncmp(row.key, key, 14) == 0;
       found = file_row_or_stop(rljx_read(&row, 0, rl_details_update_instance, 'N', 1, at), "rljx.m")) {
    keys->push_back(std::string(row.key, 18));
    std::snprintf(at, sizeof at, "%.18s", row.key);
  }
}

}  // namespace

void rl_posting_key(const char* journal, int page, int line, char* key) {
  char text[40];
  if (page > 0)
    std::snprintf(text, sizeof text, "%-10.10s/%03d%04d", journal ? journal : "", page % 1000, line % 10000);
  else
    std::snprintf(text, sizeof text, "%-10.10s    %04d", journal ? journal : "", line % 10000);
  std::memcpy(key, text, 19);
}

int rl_journal_line_number(int page, int slot) {
  return page * nljrn_line_count() + slot + (nljrn_first_line() == 0 ? 1 : 0);
}

std::string rl_posting_period(const char* period) {
  static std::string last_text, last_answer;
  const std::string current = field_text(SysKeyValue("PRPERIOD", "11"), 4);
  const std::string text = trimmed_right(period ? period : "");
  if (text.empty()) return current;
  if (text == last_text) return last_answer;
  char date[9] = "", current_date[9] = "";
  if (finpercal_period_date(text.c_str(), date) != -1 || finpercal_period_date(current.c_str(), current_date) != -1)
    return "";
  last_text = text;
  last_answer = datchk(date) < datchk(current_date) ? current : text;
  return last_answer;
}

int rl_journal_postings(const char* journal_number, const char* work_directory, int journal_handle) {
  const ScopedApp postings("rl", "resource_postings");
  char journal[11];
  std::snprintf(journal, sizeof journal, "%-10.10s", journal_number ? journal_number : "");
  char key[121];
  std::snprintf(key, sizeof key, "%-14.14s", journal);
  nljrn_rec page{};
  int status = rl_journal_take(journal_handle, key, false, &page);
  if (dbstatus::no_row(status)) return -1;  // no such journal: nothing to post
  if (status < 0) return rl_journal_not_read(journal, status);
  // No details table: nothing to post. One that is there but cannot be
  // opened is no table without rows: nothing is posted, and the log says so.
  if (const int details = FileOpen(rljx_file, rl_details_update_instance, 0); details < 0) {
    if (details == dbstatus::missing) return -1;
    syslog_entry(fmsg("details_not_opened", std::to_string(details).c_str(), 0), nullptr);
    return 0;
  }

  char name[64];
  std::snprintf(name, sizeof name, "rlp%-5d", uniqueno());
  std::string base(name);
  base.erase(std::remove(base.begin(), base.end(), ' '), base.end());
  // The whole path: one cut to a fixed length would name another file.
  const std::string path = (std::filesystem::path(work_directory ? work_directory : ".") / (base + ".t")).string();
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (!file) {
    syslog_entry(fmsg("rlp_file_not_created", path.c_str(), 0), nullptr);
    return 0;
  }
  bool written = false, write_failed = false;
  while (status >= 0 && std::strncmp(page.key, journal, 10) == 0) {
    const int page_number = page.key[10] == '/' ? std::atoi(page.key + 11) : 0;
    const int lines = std::atoi(std::string(page.header_71 + 17, 4).c_str());
    for (int slot = nljrn_first_line(); slot < nljrn_first_line() + lines && slot < nljrn_line_limit(); ++slot) {
      char details_key[121];
      rl_posting_key(journal, page_number, rl_journal_line_number(page_number, slot), details_key);
      rljx_rec row{};
      if (!file_row_or_stop(rljx_read(&row, 0, rl_details_update_instance, 'D', 1, details_key), "rljx.m")) continue;
      if (trimmed_right(field_text(page.line_account[slot], 17)) == "DELETE") continue;
      if (blank(row.project, 20) && blank(row.expense_code, 20)) continue;
      rl_posting_rec posting = rl_journal_posting(row, page, slot);
      if (write_rl_posting_line(file, &posting) < 0) write_failed = true;
      written = true;
    }
    std::snprintf(key, sizeof key, "%.14s", page.key);
    status = rl_journal_take(journal_handle, key, true, &page);
  }
  const bool closed = std::fclose(file) == 0;
  // Pages left unread would go unposted while the rest stands posted.
  if (status < 0 && !dbstatus::no_row(status)) {
    std::filesystem::remove(path);
    return rl_journal_not_read(journal, status);
  }
  if (!written || write_failed || !closed) {
    if (written) syslog_entry(fmsg("rlp_file_not_written", path.c_str(), 0), nullptr);
    std::filesystem::remove(path);
    return written ? 0 : -1;
  }
  return rl_post_file(path.c_str());
}

int rl_postings_delete(const char* page_key, int page, int line) {
  if (FileOpen(rljx_file, rl_details_update_instance, 0) < 0) return 1;  // no table: nothing to delete
  char journal[11];
  std::snprintf(journal, sizeof journal, "%.10s", page_key ? page_key : "");
  char key[121];
  rl_posting_key(journal, page, line, key);
  // The rows go first found, then deleted each under its lock, together.
  std::vector<std::string> keys;
  rljx_row_keys(key, line != 0, &keys);
  TransactionScope together;
  for (const std::string& found : keys) {
    char row_key[121];
    std::snprintf(row_key, sizeof row_key, "%s", found.c_str());
    rljx_rec row{};
    if (!file_row_or_stop(rljx_read(&row, 1, rl_details_update_instance, 'D', 1, row_key), "rljx.m")) continue;
    if (!rljx_delete(rl_details_update_instance)) return 0;
  }
  return together.commit() ? 1 : 0;
}
