// The project postings of a nominal journal.
#include "src/salesledger/journal_projects/nominal_project_postings.h"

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
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/assets/projects/pb_tables.h"
#include "src/common/system_log.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/nominal/journals/journal_extension.h"
#include "src/nominal/journals/resource_journal.h"
#include "src/pricing/analysis/analysis_file.h"
#include "src/salesledger/journal_projects/journal_project_rows.h"
#include "src/salesledger/project_postings/project_posting_line.h"
#include "src/salesledger/project_postings/project_postings_run.h"
#include "src/tables/projects/prsx_layout.h"
#include "src/tables/projects/project_tables.h"
#include "src/tables/projects/resource_rows.h"
#include "src/tables/projects/resource_tables.h"

namespace {

constexpr int journal_postings_source_instance = 2;

// A page of the journal read under its lock, waiting while another user
// holds it: the page of the key, or the page after it, found unlocked first
// so that a page of the next journal held by its user is never waited on.
// The read's status.
int journal_postings_take(int handle, char* key, bool next, nljrn_rec* page, nljrn_ext_rec* ext) {
  if (next) {
    char next_key[121];
    std::snprintf(next_key, sizeof next_key, "%s", key);
    const int found = nljrn_AReadxN(handle, next_key, 0, page, ext);
    if (found < 0 || std::strncmp(page->key, key, 10) != 0) return found;
    std::snprintf(key, 121, "%.14s", page->key);
  }
  LockWait wait(std::string("journal ") + trimmed_right(field_text(key, 10)));
  for (;;) {
    char read_key[121];
    std::snprintf(read_key, sizeof read_key, "%s", key);
    const int status = nljrn_AReadxD(handle, read_key, 1, page, ext);
    if (status != dbstatus::locked) {
      if (status >= 0) std::snprintf(key, 121, "%s", read_key);
      return status;
    }
    // Inside a caller's transaction nobody is asked to wait: its rows would
    // stay held as long as the message stood. Past the bound the journal
    // is told once the transaction has ended.
    const std::string journal = trimmed_right(field_text(key, 10));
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
int journal_postings_not_read(const std::string& journal, int status) {
  syslog_entry(fmsg("journal_not_read", trimmed_right(journal).c_str(), std::to_string(status).c_str(), 0), nullptr);
  return 0;
}

// The source row of a page, taken by its lines; a row that cannot be
// deleted is told on the system log.
void journal_postings_source_delete(const std::string& page_key) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", page_key.c_str());
  prsx_rec source{};
  if (prsx_read(&source, 1, journal_postings_source_instance, 'D', 1, key) &&
      prsx_delete(journal_postings_source_instance))
    return;
  syslog_entry(fmsg("prsx_not_deleted", page_key.c_str(), 0), nullptr);
}

// The period of the journal's postings: "19" for the after-year indicator,
// "00" for opening balances, else the journal's or the one given.
std::string journal_postings_period(const nljrn_rec& page, const char* period) {
  const char indicator = page.journal_code[0];
  if (indicator == 'A') return "19";
  if (indicator == 'O') return "00";
  const std::string own = trimmed_right(field_text(page.header_50 + 4, 2));
  return own.empty() ? trimmed_right(field_text(period ? period : "", 2)) : own;
}

int journal_postings_page_number(const nljrn_rec& page) {
  return page.key[10] == '/' ? std::atoi(page.key + 11) : 0;
}

// One line's posting, or false when the line posts nothing.
struct JournalPostingsLine {
  const nljrn_rec& page;
  const nljrn_ext_rec& ext;
  const prjx_rec& codes;
  const prsx_rec* source;  // null without the source details
  int page_number;
  int slot;
};

// A line with resource details (rljx.m) posts as a resource-ledger line:
// the resource and its name, its codes, unit, quantity and rate. Under the
// project bill of materials the line's posting reference (pbpost.m, key 2)
// gives the two link references; its key goes into used, to be deleted once
// the journal's postings are written whole.
void journal_postings_resource(const std::string& journal, const JournalPostingsLine& line,
                               project_posting_rec* posting, std::vector<std::string>* used) {
  char key[121] = "";
  rl_posting_key(journal.c_str(), line.page_number, rl_journal_line_number(line.page_number, line.slot), key);
  key[18] = '\0';
  const std::string line_key = key;
  rljx_rec details{};
  // A company without the resource details table has no such lines.
  if (!opened_or_stop(FileOpen(rljx_file, journal_postings_source_instance, 0), "rljx.m")) return;
  if (!file_row_or_stop(rljx_read(&details, 0, journal_postings_source_instance, 'D', 1, key), "rljx.m")) return;
  std::snprintf(posting->source_ledger, sizeof posting->source_ledger, "RL");
  std::snprintf(posting->reference3, sizeof posting->reference3, "%.10s", details.resource);
  rlrs_rec resource{};
  char resource_key[121];
  std::snprintf(resource_key, sizeof resource_key, "%-10.10s", details.resource);
  if (file_row_or_stop(rlrs_read(&resource, 0, journal_postings_source_instance, 'D', 1, resource_key), "rlrs.m"))
    std::snprintf(posting->description, sizeof posting->description, "%.40s", resource.name);
  std::snprintf(posting->analysis[0], sizeof posting->analysis[0], "%.10s", details.resource);
  std::snprintf(posting->analysis[1], sizeof posting->analysis[1], "%.10s", details.code10a);
  std::snprintf(posting->analysis[2], sizeof posting->analysis[2], "%.10s", details.code10b);
  std::snprintf(posting->further_code, sizeof posting->further_code, "%.10s", details.further_code);
  std::snprintf(posting->unit, sizeof posting->unit, "%.10s", details.unit);
  posting->quantity = details.quantity;
  posting->rate = details.second_amount;
  if (!UsingDA0552() || !opened_or_stop(FileOpen(pbpost_file, journal_postings_source_instance, 0), "pbpost.m"))
    return;
  pbpost_rec reference{};
  if (!file_row_or_stop(FileRead(pbpost_file, journal_postings_source_instance, "D", 2, key, 0, &reference, 0),
                        "pbpost.m"))
    return;
  std::snprintf(posting->bom_reference1, sizeof posting->bom_reference1, "%.9s", reference.line_link);
  std::snprintf(posting->bom_reference2, sizeof posting->bom_reference2, "%.9s", reference.header_link);
  used->push_back(line_key);
}

// The posting references the journal's lines used up.
void journal_postings_references_delete(const std::vector<std::string>& used) {
  for (const std::string& reference_key : used) {
    char key[121];
    std::snprintf(key, sizeof key, "%s", reference_key.c_str());
    pbpost_rec reference{};
    if (file_row_or_stop(FileRead(pbpost_file, journal_postings_source_instance, "D", 2, key, 0, &reference, 0),
                         "pbpost.m"))
      file_written_or_stop(FileDelete(pbpost_file, journal_postings_source_instance), "pbpost.m");
  }
}

bool journal_postings_fill(const JournalPostingsLine& line, const std::string& journal, const std::string& year_period,
                           bool vat_lines, bool& flag_c, project_posting_rec* posting,
                           std::vector<std::string>* used_references) {
  const int slot = line.slot;
  const std::string code = trimmed_right(field_text(line.page.line_account[slot], 17));
  if (code == "DELETE") return false;
  if (blank(line.codes.project[slot], 20) && blank(line.codes.expense[slot], 20)) return false;
  if (vat_lines && line.ext.gorv[slot][0] == 'V') return false;
  *posting = project_posting_rec{};
  std::snprintf(posting->project, sizeof posting->project, "%.20s", line.codes.project[slot]);
  std::snprintf(posting->expense_code, sizeof posting->expense_code, "%.20s", line.codes.expense[slot]);
  std::snprintf(posting->period, sizeof posting->period, "%s", year_period.c_str());
  std::snprintf(posting->document_reference, sizeof posting->document_reference, "%.10s", line.page.trailer_text);
  std::snprintf(posting->nominal_code, sizeof posting->nominal_code, "%.16s", line.page.line_account[slot]);
  std::snprintf(posting->reference1, sizeof posting->reference1, "%s", journal.c_str());
  std::snprintf(posting->reference, sizeof posting->reference, "%.20s", line.page.line_description[slot]);
  for (int i = 0; i < 3; ++i)
    std::snprintf(posting->analysis[i], sizeof posting->analysis[i], "%.10s", line.page.journal_codes[i]);
  const int position = line.page_number * nljrn_line_count() + slot + (nljrn_first_line() == 0 ? 1 : 0);
  char codes[3][11] = {};
  if (analysis_codes_read(analysis_key(journal.c_str(), std::string(line.page.key + 10, 4).c_str(), position),
                          codes[0], codes[1], codes[2]))
    for (int i = 0; i < 3; ++i) std::snprintf(posting->analysis[i], sizeof posting->analysis[i], "%.10s", codes[i]);
  posting->value = line.page.line_base_amount[slot] - line.page.line_value[slot];
  if (line.source) {
    const prsx_rec& s = *line.source;
    std::snprintf(posting->reference2, sizeof posting->reference2, "%.10s", s.second_reference[slot]);
    std::snprintf(posting->reference3, sizeof posting->reference3, "%.10s", s.reference[slot]);
    std::snprintf(posting->description, sizeof posting->description, "%.40s", s.description[slot]);
    std::snprintf(posting->further_code, sizeof posting->further_code, "%.10s", s.further_code[slot]);
    std::snprintf(posting->unit, sizeof posting->unit, "%.10s", s.unit[slot]);
    std::snprintf(posting->source_ledger, sizeof posting->source_ledger, "%.2s", s.source_ledger[slot]);
    std::snprintf(posting->date, sizeof posting->date, "%.8s", s.date[slot]);
    posting->quantity = s.quantity[slot];
    posting->rate = s.rate[slot];
    posting->flag1 = flag_c ? 'C' : ' ';
    flag_c = !flag_c;
    posting->flag2 = 'y';
    return true;
  }
  std::snprintf(posting->reference2, sizeof posting->reference2, "%s", journal.c_str());
  std::snprintf(posting->source_ledger, sizeof posting->source_ledger, "NL");
  std::snprintf(posting->date, sizeof posting->date, "%.8s", line.page.journal_date);
  posting->rate = 1.0;
  if (UsingProject("DA0589")) {
    std::snprintf(posting->document_kind, sizeof posting->document_kind, "JRN");
    std::snprintf(posting->document_number, sizeof posting->document_number, "%.8s", line.ext.authoriser);
  }
  if (UsingProject("DA0583"))
    std::snprintf(posting->text_key, sizeof posting->text_key, "%-10.10s%-10.10s%4d", line.page.key,
                  line.page.key + 10, position - (nljrn_first_line() == 0 ? 1 : 0));
  if (BMProjectPosting()) journal_postings_resource(journal, line, posting, used_references);
  return true;
}

}  // namespace

int nl_project_postings(const char* journal_number, const char* work_directory, const char* period, const char* year,
                        int journal_handle, int source_extension) {
  const bool vat_lines = SysKeyYes("NLVATLINES", "10") != 0;
  const ScopedApp postings("pr", "project_postings");
  char padded[11];
  std::snprintf(padded, sizeof padded, "%-10.10s", journal_number ? journal_number : "");
  const std::string journal = padded;
  char key[121];
  std::snprintf(key, sizeof key, "%-14.14s", journal.c_str());
  nljrn_rec page{};
  nljrn_ext_rec ext{};
  int status = journal_postings_take(journal_handle, key, false, &page, &ext);
  if (dbstatus::no_row(status)) return -1;  // no such journal: nothing to post
  if (status < 0) return journal_postings_not_read(journal, status);

  char name[64];
  std::snprintf(name, sizeof name, "prp%-5d", uniqueno());
  std::string base(name);
  base.erase(std::remove(base.begin(), base.end(), ' '), base.end());
  // The whole path: one cut to a fixed length would name another file.
  const std::string path = (std::filesystem::path(work_directory ? work_directory : ".") / (base + ".t")).string();
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (!file) {
    syslog_entry(fmsg("prp_file_not_created", path.c_str(), 0), nullptr);
    return 0;
  }
  bool written = false, write_failed = false, flag_c = true;
  // The pages whose source rows the lines took: deleted once the journal
  // was read and written whole, so that a journal posted again has them.
  std::vector<std::string> source_pages, used_references;
  while (status >= 0 && std::strncmp(page.key, journal.c_str(), 10) == 0) {
    const int page_number = journal_postings_page_number(page);
    prjx_rec codes{};
    journal_ext_ensure(page.key, page_number, &codes);
    prsx_rec source{};
    bool source_found = false;
    if (source_extension) {
      char source_key[121];
      std::snprintf(source_key, sizeof source_key, "%.14s", page.key);
      source_found = prsx_read(&source, 0, journal_postings_source_instance, 'D', 1, source_key) != 0;
      // Source details that cannot be read are not taken for none: the
      // journal is not posted without them.
      if (!source_found && !dbstatus::no_row(*Geterrcode())) {
        status = *Geterrcode();
        break;
      }
    }
    const std::string year_period = field_text(year ? year : "", 2) + journal_postings_period(page, period);
    const int lines = std::atoi(std::string(page.header_71 + 17, 4).c_str());
      for (int slot = nljrn_first_line(); slot < nljrn_first_line() + lines && slot < nljrn_line_limit(); ++slot) {
      project_posting_rec posting{};
      const JournalPostingsLine line{page, ext, codes, source_extension && source_found ? &source : nullptr,
                                     page_number, slot};
      if (!journal_postings_fill(line, journal, year_period, vat_lines, flag_c, &posting, &used_references)) continue;
      if (write_cbe_line(file, &posting) < 0) write_failed = true;
      written = true;
    }
    if (source_found) source_pages.push_back(std::string(page.key, strnlen(page.key, 14)));
    std::snprintf(key, sizeof key, "%.14s", page.key);
    status = journal_postings_take(journal_handle, key, true, &page, &ext);
  }
  const bool closed = std::fclose(file) == 0;
  // Pages left unread would go unposted while the rest stands posted.
  if (status < 0 && !dbstatus::no_row(status)) {
    std::filesystem::remove(path);
    return journal_postings_not_read(journal, status);
  }
  // A file not written whole is not posted: the source rows stay with it.
  if (written && (write_failed || !closed)) {
    syslog_entry(fmsg("prp_file_not_written", path.c_str(), 0), nullptr);
    std::filesystem::remove(path);
    return 0;
  }
  for (const std::string& source_page : source_pages) journal_postings_source_delete(source_page);
  journal_postings_references_delete(used_references);
  if (!written) {
    std::filesystem::remove(path);
    return -1;
  }
  return project_postings(path.c_str());
}
