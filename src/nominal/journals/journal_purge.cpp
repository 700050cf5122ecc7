// The purge of finished journals. On the server, when the pages have no
// extension rows, the finished pages and their journals' analysis rows go in
// two set-based deletes of one transaction; otherwise the conditions are
// tested row by row and every page is deleted under its lock (on the server
// the walk passes over the pages that cannot be finished), a journal's
// pages, extension rows and analysis rows together. The analysis rows of
// journals gone go in one delete on the server, row by row on table files.
#include "src/nominal/journals/journal_purge.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/dates.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/tracked_handles.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/extensions/extension.h"
#include "src/pricing/analysis/analysis_file.h"
#include "src/tables/nominal/journal_layout.h"

namespace {

[[noreturn]] void journal_purge_failed(int status, const char* what) {
  aborterr(fmsg(status == dbstatus::duplicate ? "integrity_violation"
                : status == dbstatus::locked  ? "lock_encountered"
                                              : "unknown_error",
                what, 0));
}

// A set-based delete refused ends the run with the message of its status.
[[noreturn]] void journal_purge_delete_failed(int status, const char* what) {
  if (status == dbstatus::missing) aborterr(fmsg("syntax_error", what, 0));
  journal_purge_failed(status, what);
}

void journal_purge_stop_unless_ended(const char* what) {
  const int status = *Geterrcode();
  if (!dbstatus::no_row(status)) journal_purge_failed(status, what);
}

std::string journal_purge_number(const char* key) { return std::string(key, strnlen(key, 10)); }

bool journal_purge_finished(const nljrn_rec& page, long cutoff_day) {
  const char hold = page.hold_indicator[0];
  if (hold == 'A' || hold == 'D') return true;
  if (blank(page.expiry_date)) return false;
  const long expiry = datchk(page.expiry_date);
  return expiry > 0 && expiry <= cutoff_day;
}

// The nominal analysis file, open for update.
struct journal_purge_analysis : AnalysisFileUse {
  journal_purge_analysis() : AnalysisFileUse("nl", 1) {
    if (handle() < 0) journal_purge_failed(*Geterrcode(), "nlanal.m");
  }
};

// Whether any page of the journal is in the table: the exact read of the
// number finds page 0, else places the handle before the journal's pages.
bool journal_purge_has_pages(int journals, const std::string& journal) {
  char at[121];
  std::snprintf(at, sizeof at, "%s", journal.c_str());
  nljrn_rec page{};
  int found = ARead(journals, readmode::exact, at, 1, 0, &page, sizeof page);
  if (dbstatus::no_row(found)) found = ARead(journals, readmode::next, at, 1, 0, &page, sizeof page);
  if (found < 0 && !dbstatus::no_row(found)) journal_purge_failed(found, "nljrn.m");
  return found >= 0 && std::memcmp(page.key, journal.data(), 10) == 0;
}

// The condition of a finished page, over the columns of the journal table
// named: abandoned or deleted, or an expiry day on or before the cutoff (a
// cutoff past the last day a date may have stands for it; one before the
// first expires nothing).
std::string journal_purge_condition(const std::string& pages, long cutoff_day) {
  std::string condition = "(substr(" + pages + ".hold_indicator, 1, 1) in ('A', 'D')";
  int d = 0, m = 0, y = 0;
  if (datetodmy(cutoff_day < kLastDay ? cutoff_day : kLastDay, &d, &m, &y) == 0) {
    char day[16];
    std::snprintf(day, sizeof day, "%04d-%02d-%02d", y, m, d);
    condition += " or dmy_date(" + pages + ".expiry_date) <= '" + day + "'";
  }
  return condition + ")";
}

// On the server, pages without extension rows: the analysis rows of every
// journal with a finished page, then the finished pages, in one transaction
// (all or nothing; a row another user holds refuses the whole purge). False
// when the purge goes row by row.
bool journal_purge_on_server(int journals, int analysis, long cutoff_day, const char* cutoff_date, int& deleted) {
  if (!SqlDeleteAllowed(journals) || !SqlDeleteAllowed(analysis) || FXActiveCount(nljrn_file) != 0) return false;
  const char* own = DBTableNamefd(analysis);
  const char* pages = DBTableNamefd(journals);
  if (!own || !pages) aborterr(fmsg("unknown_error", "nlanal.m", 0));
  const std::string finished = journal_purge_condition(pages, cutoff_day);
  const std::string rows_of_finished = std::string("exists (select * from ") + pages + " where substr(" + pages +
                                       ".journal_key, 1, 10) = " + own + ".journal and " + finished + ")";
  TransactionScope together;
  if (const int status = DBDelete(analysis, rows_of_finished.c_str()); status != dbstatus::ok)
    journal_purge_delete_failed(status, "nlanal.m");
  long pages_deleted = 0;
  if (const int status = DBDelete(journals, finished.c_str(), &pages_deleted); status != dbstatus::ok)
    journal_purge_delete_failed(status, "nljrn.m");
  if (!together.commit()) journal_purge_failed(*Geterrcode(), cutoff_date ? cutoff_date : "");
  deleted = static_cast<int>(pages_deleted);
  return true;
}

}  // namespace

void nl_delete_journal_analysis(const char* journal) {
  const journal_purge_analysis analysis;
  analysis_rows_delete(journal, nullptr);
}

int nl_purge_journals(int journal_handle, long cutoff_day, const char* cutoff_date) {
  const journal_purge_analysis analysis;
  if (int deleted = 0; journal_purge_on_server(journal_handle, analysis.handle(), cutoff_day, cutoff_date, deleted)) {
    dbi_close(journal_handle, 0);
    return deleted;
  }
  // The pages to go, by journal; read first so that deleting never moves
  // the walk.
  std::map<std::string, std::vector<std::string>> finished;
  nljrn_rec page{};
  char key[121] = "";
  // On the server the walk reads only the pages that may be finished: those
  // abandoned, deleted or with an expiry date (its day is tested here).
  const bool on_server = DBIsTablefd(journal_handle);
  if (on_server && DBFilter(journal_handle, "hold_indicator in ('A', 'D') or expiry_date <> ''") != 0)
    aborterr(fmsg("syntax_error", "nljrn.m", 0));
  for (int mode = readmode::first; ARead(journal_handle, mode, key, 1, 0, &page, sizeof page) >= 0;
       mode = readmode::next)
    if (journal_purge_finished(page, cutoff_day)) finished[journal_purge_number(page.key)].push_back(page.key);
  journal_purge_stop_unless_ended("nljrn.m");

  int deleted = 0;
  for (const auto& [journal, pages] : finished) {
    TransactionScope together;
    int deleted_here = 0;
    for (const std::string& page_key : pages) {
      std::snprintf(key, sizeof key, "%s", page_key.c_str());
      const int read = ARead(journal_handle, readmode::exact, key, 1, lockflag::lock, &page, sizeof page);
      if (dbstatus::no_row(read)) continue;  // gone meanwhile
      if (read < 0) journal_purge_failed(read, journal.c_str());
      // Rechecked under the lock: another user may have brought it back.
      if (!journal_purge_finished(page, cutoff_day)) {
        dbi_unlock(journal_handle, 0);
        continue;
      }
      if (!FileDeletex(nljrn_file, 0, journal_handle, key, 1)) journal_purge_failed(*Geterrcode(), journal.c_str());
      ++deleted_here;
    }
    // Only a journal that lost a page here loses its analysis rows: one
    // whose pages were all brought back keeps them.
    if (deleted_here > 0) analysis_rows_delete(journal.c_str(), nullptr);
    deleted += deleted_here;
    if (!together.commit()) journal_purge_failed(*Geterrcode(), cutoff_date ? cutoff_date : "");
  }
  if (on_server) (void)DBFilter(journal_handle, "");
  dbi_close(journal_handle, 0);
  return deleted;
}

void nl_delete_orphan_analysis() {
  const journal_purge_analysis analysis;
  if (FileOpen(nljrn_file, 1, 0) < 0) journal_purge_failed(*Geterrcode(), "nljrn.m");
  const int journals = FileHandle(nljrn_file, 1);
  if (SqlDeleteAllowed(analysis.handle()) && DBIsTablefd(journals)) {
    // A journal's number is the first 10 characters of its pages' key.
    const char* own = DBTableNamefd(analysis.handle());
    const char* pages = DBTableNamefd(journals);
    if (!own || !pages) aborterr(fmsg("unknown_error", "nlanal.m", 0));
    const std::string condition = std::string("not exists (select * from ") + pages + " where substr(" + pages +
                                  ".journal_key, 1, 10) = " + own + ".journal)";
    if (const int status = DBDelete(analysis.handle(), condition.c_str()); status != dbstatus::ok)
      journal_purge_delete_failed(status, "nlanal.m");
    return;
  }

  std::vector<std::string> orphans;
  std::string last_journal;
  analysis_row row{};
  char key[121] = "";
  for (int mode = readmode::first; ARead(analysis.handle(), mode, key, 1, 0, &row, sizeof row) >= 0; mode = readmode::next) {
    const std::string journal(row.first_part, 10);
    if (journal == last_journal) continue;
    last_journal = journal;
    if (!journal_purge_has_pages(journals, journal)) orphans.push_back(journal);
  }
  journal_purge_stop_unless_ended("nlanal.m");
  for (const std::string& journal : orphans) analysis_rows_delete(journal.c_str(), nullptr);
}
