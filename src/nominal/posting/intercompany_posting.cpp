// The nominal posting routine's inter-company steps: the work file of a
// multi-company batch, the rounding accounts and pairs, and the inter-company
// rows of a failed journal.
#include "src/nominal/posting/intercompany_posting.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/core/run/paths.h"
#include "platform/core/run/run.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/values/strings.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/using_da.h"
#include "src/nominal/nominal_rows.h"
#include "src/tables/nominal/journal_layout.h"

namespace {

// Connects the nominal posting routine to the line balancing. interco_prepare_file collects the
// batch in memory, settles the posting company and has intercompany_balance_lines write the work
// file. company_rounding_account chooses the account for a rounding line, and
// interco_rounding_pair looks up, without writing, whether an account of another company has a
// pair; it can use the same cache as the batch. Delete_intercompany stands apart and removes
// marked journal pages in a single transaction.
constexpr int interco_journal_number_width = 10;
constexpr char interco_row_mark = 'I';

bool interco_phase_four() {
  const char* phase = std::getenv("INTPHASE");
  return phase != nullptr && std::strcmp(phase, "4") == 0;
}

std::string interco_code_of(const std::string& line) { return trimmed_right(posting_columns(line.c_str(), 1, 16)); }

bool interco_origin_n(const std::string& line) { return posting_columns(line.c_str(), 94, 2)[0] == 'N'; }

}  // namespace

// The batch is read to its end before anything is written, since the last line can decide the
// posting company. Follow-up lines are consumed with their detail line, EMU before 0838, so number
// counts detail lines only. An empty batch leaves company unchanged; a false return can leave part
// of the batch in work.
bool interco_prepare_file(posting_source& source, std::FILE* work, std::string& error,
                          const intercompany_context& context, intercompany_pair_cache& cache,
                          std::string& company) {
  intercompany_lines lines;
  char line[posting_line_buffer];
  char next[posting_line_buffer];
  bool company_known = false;
  for (int number = 1; posting_line_read(source, line); ++number) {
    intercompany_line entry{line, "", "", number};
    const std::string code = interco_code_of(entry.text);
    if (UsingDA0659()) {
      if (!posting_line_read(source, next) || !is_emu_line(next)) {
        error = fmsg("emu_line_missing", code.c_str(), 0);
        return false;
      }
      entry.emu = next;
    }
    if (UsingDA0838Or0789() && posting_columns(line, 94, 2) == "PI") {
      if (!posting_line_read(source, next) || std::strncmp(next, "0838", 4) != 0) {
        error = fmsg("0838_line_missing", code.c_str(), 0);
        return false;
      }
      entry.line_0838 = next;
    }
    if (!company_known && interco_origin_n(entry.text)) {
      company = intercompany_code_company(code, context);
      company_known = true;
    }
    lines.push_back(entry);
  }
  if (lines.empty()) return true;
  // When the last line's origin begins with "N", the loop has met at least that one such line, so
  // company is set either way.
  if (!interco_origin_n(lines.back().text)) company = intercompany_code_company(interco_code_of(lines.back().text), context);
  const int failed = intercompany_balance_lines(lines, cache, true, work, company, context);
  if (failed < 0) {
    error = fmsg("intcom_file_err", 0);
    return false;
  }
  if (failed > 0) {
    const std::string number = std::to_string(failed);
    std::string other;
    // The list has been expanded by now, so the line is found by its number, not by its position.
    for (const intercompany_line& entry : lines)
      if (entry.number == failed) other = intercompany_code_company(interco_code_of(entry.text), context);
    error = interco_phase_four() ? fmsg("interco_post_err", number.c_str(), 0)
                                 : fmsg("interco_err_cos", number.c_str(), company.c_str(), other.c_str(), 0);
    return false;
  }
  return true;
}

// Passes no output file, which works because the write flag is false. A missing pair and a failed
// read both give false. The account is not expanded as a short code, and pairs_handle must already
// be open.
bool interco_rounding_pair(const intercompany_context& context, intercompany_pair_cache& cache,
                           const std::string& rounding_account, const std::string& posting_company, bool multi,
                           intercompany_pair& pair) {
  pair = intercompany_pair{};
  const std::size_t length = static_cast<std::size_t>(context.company_length);
  if (!multi || rounding_account.compare(0, length, posting_company, 0, length) == 0) return true;
  char text[32];
  std::snprintf(text, sizeof text, "%-16.16s", rounding_account.c_str());
  const intercompany_line line{text, "", "", 1};
  return intercompany_pair_line(line, cache, false, nullptr, posting_company, context, &pair) > 0;
}

// The fallback is set first, so account holds it on each early return, even on false. A code
// "01-4000" is looked up as "01" padded to 16; a code without "-" is used whole, up to 16
// characters.
bool company_rounding_account(const std::string& code, int cost_centre_handle, const std::string& fallback,
                              std::string& account) {
  account = fallback.substr(0, 16);
  if (cost_centre_handle < 0) return true;
  char key[121];
  std::snprintf(key, sizeof key, "%-16.16s", code.substr(0, code.find('-')).c_str());
  nlcost_rec row{};
  const int status = ARead(cost_centre_handle, readmode::exact, key, 1, lockflag::none, &row, sizeof row);
  // A missing row also has a negative status, so it must be tested before the failure.
  if (dbstatus::no_row(status)) return true;
  if (status < 0) return false;
  const std::string own = trimmed_right(std::string(row.rounding_account, strnlen(row.rounding_account, 16)));
  if (!own.empty()) account = own;
  return true;
}

bool Delete_intercompany(const std::string& nl_directory, const std::string& journal_number) {
  // A blank number would otherwise select rows by a prefix of ten blanks.
  if (blank(journal_number)) return true;
  std::vector<char> path(nl_directory.size() + 16);
  evalpath(path.data(), nl_directory.c_str(), "nljrn.m");
  int handle = -1;
  if (AOpen(path.data(), nullptr, 1, &handle, 0, 0) < 0) return false;
  char number[interco_journal_number_width + 1];
  std::snprintf(number, sizeof number, "%-10.10s", journal_number.c_str());
  char key[121];
  // The first page's key is the number padded to 14 characters; later pages end in "/001" and so
  // on, so the walk below compares only the first ten.
  std::snprintf(key, sizeof key, "%-14.14s", number);
  nljrn_rec page{};
  LockWait wait(std::string("journal ") + number);
  int status;
  // An attended run outside a transaction shows a message and retries without limit; otherwise
  // LockWait ends the retries, before anything has been deleted.
  for (;;) {
    status = ARead(handle, readmode::exact, key, 1, lockflag::lock, &page, sizeof page);
    if (status != dbstatus::locked) break;
    // Inside a caller's transaction nobody is asked to wait.
    if (run_attended() && !dbi_in_transaction()) {
      fpopmsg("journal_locked", number, 0);
    } else if (!wait.again()) {
      dbi_close(handle, 0);
      return false;
    }
  }
  // The inter-company rows of the journal, gathered first so that deleting
  // never moves the walk.
  std::vector<std::string> marked;
  // Without a first page the walk starts at the next key; the prefix test ends it at another
  // journal's row.
  if (dbstatus::no_row(status)) status = ARead(handle, readmode::next, key, 1, lockflag::none, &page, sizeof page);
  for (; status >= 0 && std::strncmp(page.key, number, interco_journal_number_width) == 0;
       status = ARead(handle, readmode::next, key, 1, lockflag::none, &page, sizeof page))
    if (page.hold_indicator[0] == interco_row_mark) marked.push_back(std::string(page.key, strnlen(page.key, 14)));
  // Reaching the end of the table is a normal end of the walk; after another failure nothing is
  // deleted.
  bool deleted = status >= 0 || dbstatus::no_row(status);
  if (deleted) {
    TransactionScope together;
    for (const std::string& marked_key : marked) {
      std::snprintf(key, sizeof key, "%s", marked_key.c_str());
      const int read = ARead(handle, readmode::exact, key, 1, lockflag::lock, &page, sizeof page);
      if (dbstatus::no_row(read)) continue;  // gone meanwhile
      if (read < 0 || !FileDeletex(nljrn_file, 0, handle, key, 1)) {
        deleted = false;
        break;
      }
    }
    // The commit is reached only when each marked row was deleted or already gone.
    deleted = deleted && together.commit();
  }
  dbi_unlock(handle, 0);
  dbi_close(handle, 0);
  return deleted;
}
