// The vote batch posting: the unposted vote entries of one batch, one
// posting file per currency and period, each with its bank line.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/core/run/appstate.h"
#include "platform/core/run/paths.h"
#include "platform/core/run/run.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/settings/syskey_getters.h"
#include "src/datafile/settings/syskeys.h"
#include "src/nominal/vote/vote_batch_rows.h"
#include "src/nominal/vote/vote_batch_table.h"
#include "src/nominal/vote/vote_ledger.h"
#include "src/nominal/vote/vote_messages.h"
#include "src/nominal/vote/vote_posting_file.h"
#include "src/nominal/vote/vote_posting_routine.h"
#include "src/nominal/vote/vote_reads.h"
#include "src/nominal/vote/vote_settings.h"

namespace {

constexpr int batch_sort_row_size = 94;
constexpr int batch_sort_key_length = 48;
constexpr int batch_sort_entry_at = 50;

// The texts every line of one batch carries.
struct vote_batch_texts {
  double sign = 0;
  std::string reference;    // the batch reference of the header and bank line
  std::string description;  // the header's description
  std::string bank_text;
  std::string origin;
  std::string currency_type;
};

struct vote_batch_run {
  std::string type;    // 2 characters used
  std::string batch;   // 11
  std::string bank;    // 2
  std::string nl_directory;
  std::string work_directory;
  std::string bank_vote_code;
  std::string ledger_period;  // the vote ledger's "NLPERIOD", "%02d"
  int entries = -1;
  int sort = -1;
  std::string sort_path;
  vote_batch_texts texts;
};

std::string vote_batch_field(const char* text, std::size_t width) { return std::string(text, strnlen(text, width)); }

// The settings and tables; false when the batch cannot be posted (nothing changed).
bool vl_batch_posting_open(vote_batch_run& run) {
  setapp("vl", "vote_entry", 5);  // its messages, also those of a failed open
  run.nl_directory = trimmed_right(GetSysKeyQuiet("NLFILESDD"));
  run.work_directory = trimmed_right(GetSysKeyQuiet("WORKDD"));
  if (!SysKeyExists("VL_INSTAL") || trimmed_right(GetSysKeyQuiet("VL_INSTAL")) == "NO") return false;
  const char* bank_code = vl_bank_account(run.bank.c_str());
  if (!bank_code) return false;
  run.bank_vote_code = trimmed_right(bank_code);
  run.entries = vl_batch_table_open(run.nl_directory, 2, false);
  if (run.entries < 0) return false;
  const int vote_sysdir = vl_sysdir_open(0);
  char period[8];
  std::snprintf(period, sizeof period, "%02d", std::atoi(vl_key_of(vote_sysdir, "NLPERIOD").c_str()));
  if (vote_sysdir >= 0) dbi_close(vote_sysdir, 0);
  run.ledger_period = period;
  char name[32];
  std::snprintf(name, sizeof name, "vl%6dst", uniqueno());
  run.sort_path = run.work_directory + name;
  dbi_drop(run.sort_path.c_str(), 0, 0);
  if (dbi_create(run.sort_path.c_str(), 0, batch_sort_row_size, 1, 1, 0, batch_sort_key_length, 0, 0) < 0 ||
      AOpen(run.sort_path.c_str(), nullptr, 2, &run.sort, 0, 0) < 0) {
    vl_message("no_sort_table", run.sort_path.c_str());
    dbi_close(run.entries, 0);
    return false;
  }
  return true;
}

// Reads the entry with its lock, waiting while another user holds it: a
// bounded wait, since it is read inside the transaction that marks it.
int vote_batch_read_locked(int handle, int mode, char* key, vlbatch_rec& entry) {
  LockWait wait("vote-ledger batch entry");
  for (;;) {
    const int status = ARead(handle, mode, key, 1, 1, &entry, sizeof entry);
    if (status != dbstatus::locked || !wait.again()) return status;
  }
}

// One sort row per unposted entry of the batch, by currency and period.
bool vl_batch_posting_select(vote_batch_run& run) {
  char search[16];
  std::snprintf(search, sizeof search, "%2s%-10.10s", run.type.c_str(), run.batch.c_str());
  const std::string prefix = trimmed_right(search);
  char key[121];
  std::snprintf(key, sizeof key, "%s", prefix.c_str());
  vlbatch_rec entry{};
  int status = vl_read_from(run.entries, key, 1, 0, &entry, sizeof entry);
  while (status >= 0 && std::strncmp(entry.key, prefix.c_str(), prefix.size()) == 0) {
    if (entry.posted[0] != 'Y') {
      char row[batch_sort_row_size] = {};
      char sort_key[batch_sort_key_length + 64];
      std::snprintf(sort_key, sizeof sort_key, "%-3s%2s%-s", vote_batch_field(entry.currency, 3).c_str(),
                    vote_batch_field(entry.period, 2).c_str(), vote_batch_field(entry.key, 43).c_str());
      std::memcpy(row, sort_key, std::min<std::size_t>(std::strlen(sort_key), batch_sort_key_length));
      std::memcpy(row + batch_sort_entry_at, entry.key, 43);
      if (AWrite(run.sort, row, sizeof row, 0) < 0) return false;
    }
    status = ARead(run.entries, readmode::next, key, 1, 0, &entry, sizeof entry);
  }
  return status == dbstatus::missing || status == dbstatus::end_of_file || status >= 0;
}

vote_batch_texts vl_batch_entry_texts(const vote_batch_run& run) {
  vote_batch_texts t;
  const char second = run.type.size() > 1 ? run.type[1] : ' ';
  t.sign = second == 'R' ? -1 : second == 'P' ? 1 : 0;
  const char first = run.type.empty() ? ' ' : run.type[0];
  const bool cash_book = first == 'C';
  t.reference = cash_book ? run.batch.substr(0, 8) : run.type.substr(0, 2) + run.batch.substr(0, 6);
  const char* ledger = first == 'S' ? "sl" : first == 'P' ? "pl" : "cb";
  t.description = std::string(fmsg((std::string(ledger) + "_narrative").c_str(), 0)).substr(0, 20);
  t.bank_text = std::string(fmsg((std::string(ledger) + "_cash").c_str(), 0)).substr(0, 20);
  t.origin = first == 'P' ? "PC" : first == 'S' ? "SC" : "CB";
  t.currency_type = second == 'R' ? SLCurrType() : second == 'P' ? PLCurrType() : "";
  return t;
}

// The entry's line reference: 10 characters from its 11th for a cash-book
// type, 8 from its 17th otherwise.
std::string vote_batch_line_reference(const vote_batch_run& run, const vlbatch_rec& entry) {
  const std::string key = vote_batch_field(entry.key, 43);
  const bool cash_book = !run.type.empty() && run.type[0] == 'C';
  const std::size_t from = cash_book ? 10 : 16, width = cash_book ? 10 : 8;
  return key.size() > from ? key.substr(from, width) : "";
}

char vote_batch_year_indicator(const vote_batch_run& run, const vlbatch_rec& entry) {
  const std::string year = vote_batch_field(entry.year, 2);
  if (year == "NY") return 'N';
  if (year == "LY") return 'L';
  if (trimmed_right(year).empty() && vote_batch_field(entry.period, 2) < run.ledger_period) return 'P';
  return ' ';
}

std::string vl_batch_header_line(const vote_batch_run& run, const vlbatch_rec& entry) {
  return vl_header_line(run.texts.reference, Getsysdate(), run.texts.description, 'N',
                        vote_batch_year_indicator(run, entry), "");
}

// The entry's lines; the unsigned amounts go to the group total.
std::string vl_batch_entry_lines(const vote_batch_run& run, const vlbatch_rec& entry, double& total) {
  std::string text;
  for (int n = 0; n < vote_lines; ++n) {
    const std::string code = trimmed_right(vote_batch_field(entry.codes[n], 17));
    if (code.empty()) continue;
    vl_detail_line line;
    line.code = code;
    line.reference = vote_batch_line_reference(run, entry);
    line.date = vote_batch_field(entry.vote_date, 8);
    line.description = vote_batch_field(entry.name, 20);
    line.amount = entry.amounts[n] * run.texts.sign;
    line.origin = run.texts.origin;
    line.period = vote_batch_field(entry.period, 2);
    line.ledger_period = run.ledger_period;
    line.currency_amount = line.amount;
    line.period_date = line.date;
    line.currency = vote_batch_field(entry.currency, 3);
    line.currency_type = run.texts.currency_type;
    line.rate = entry.rate;
    for (int k = 0; k < 3; ++k) line.analysis[k] = vote_batch_field(entry.analysis[k], 10);
    text += vl_detail_line_text(line);
    total += entry.amounts[n];
  }
  return text;
}

std::string vl_batch_bank_line(const vote_batch_run& run, const std::string& group, const std::string& date,
                               double total) {
  vl_detail_line line;
  line.code = run.bank_vote_code;
  line.reference = run.texts.reference;
  line.date = date;
  line.description = run.texts.bank_text;
  line.amount = total * -1 * run.texts.sign;
  line.origin = run.texts.origin;
  line.period = group.substr(3, 2);
  line.ledger_period = run.ledger_period;
  line.currency_amount = line.amount;
  line.period_date = date;
  line.currency_type = run.texts.currency_type;
  return vl_detail_line_text(line);
}

// Sets the posted flag of the group's entries, in one storage transaction.
// Marking them posted, an entry no longer as the group's file has it
// (changed, or posted by another user since it was read) refuses the
// group: its lines would be posted twice, or not as they stand (its key
// goes to changed, for the caller to tell once the transaction is over).
bool vote_batch_mark(vote_batch_run& run, const std::vector<vlbatch_rec>& entries, char flag,
                     std::string* changed = nullptr) {
  TransactionScope transaction;
  for (const vlbatch_rec& entry : entries) {
    char key[121];
    std::snprintf(key, sizeof key, "%.*s", vlbatch_key_length, entry.key);
    vlbatch_rec stored{};
    if (vote_batch_read_locked(run.entries, readmode::exact, key, stored) < 0) return false;
    if (flag == 'Y' && std::memcmp(&stored, &entry, sizeof stored) != 0) {
      if (changed) *changed = trimmed_right(std::string(key));
      return false;
    }
    stored.posted[0] = flag;
    stored.posted[1] = '\0';
    if (ARewrite(run.entries, &stored, sizeof stored, 0) < 0) return false;
  }
  return transaction.commit();
}

// One group's posting file, written whole before anything changes; its
// entries marked posted, then the file posted. A file refused before it was
// read has its entries unmarked again; a file the routine took away (a held
// journal) leaves them marked. Either refusal ends the run.
bool vote_batch_post_group(vote_batch_run& run, const std::string& group, std::vector<std::string>& keys) {
  std::vector<vlbatch_rec> entries;
  std::string text;
  double total = 0;
  std::string date;
  for (std::string& entry_key : keys) {
    char key[121];
    std::snprintf(key, sizeof key, "%.*s", vlbatch_key_length, entry_key.c_str());
    vlbatch_rec entry{};
    if (ARead(run.entries, readmode::exact, key, 1, 0, &entry, sizeof entry) < 0) {
      vl_message("no_vote_file");  // the run ends here: the entries left stay unposted
      return false;
    }
    if (text.empty()) text = vl_batch_header_line(run, entry);
    text += vl_batch_entry_lines(run, entry, total);
    date = vote_batch_field(entry.vote_date, 8);
    entries.push_back(entry);
  }
  text += vl_batch_bank_line(run, group, date, total);
  const std::string file_name = vl_posting_file_name(run.work_directory, "vlp");
  std::FILE* file = std::fopen(rmc(file_name.c_str()), "w");
  const bool written = vl_put(file, text);
  const bool closed = file && std::fclose(file) == 0;
  if (!written || !closed) {
    vl_message("cannot_write_file", file_name.c_str());
    std::remove(rmc(file_name.c_str()));
    return false;
  }
  std::string changed;
  if (!vote_batch_mark(run, entries, 'Y', &changed)) {
    if (changed.empty())
      vl_message("no_vote_file");
    else
      vl_message("vote_entry_changed", changed.c_str());
    std::remove(rmc(file_name.c_str()));
    return false;
  }
  switch (vl_hand_over(file_name)) {
    case vl_hand_over_result::posted:
      return true;
    case vl_hand_over_result::refused:
      // Entries left marked would never be posted again.
      if (!vote_batch_mark(run, entries, 'N')) vl_message("vote_unmark_failed", run.batch.c_str());
      return false;
    case vl_hand_over_result::held:
      return false;
  }
  return false;
}

void vl_batch_posting_run(vote_batch_run& run) {
  run.texts = vl_batch_entry_texts(run);
  char key[121] = "";
  char row[batch_sort_row_size];
  std::string group;
  std::vector<std::string> keys;
  int status = ARead(run.sort, readmode::first, key, 1, 0, row, sizeof row);
  while (status >= 0) {
    const std::string this_group(row, 5);
    if (!keys.empty() && this_group != group) {
      if (!vote_batch_post_group(run, group, keys)) return;
      keys.clear();
    }
    group = this_group;
    keys.emplace_back(row + batch_sort_entry_at, strnlen(row + batch_sort_entry_at, 43));
    status = ARead(run.sort, readmode::next, key, 1, 0, row, sizeof row);
  }
  // A sort table that fails is not the end of the batch: the group read so
  // far may lack entries, and the run ends with the rest unposted, told.
  if (!dbstatus::no_row(status)) {
    vl_message("sort_table_unread", run.sort_path.c_str());
    return;
  }
  if (!keys.empty()) vote_batch_post_group(run, group, keys);
}

void vl_batch_posting_close(vote_batch_run& run) {
  if (run.entries >= 0) dbi_close(run.entries, 0);
  if (run.sort >= 0) dbi_close(run.sort, 0);
  if (!run.sort_path.empty()) dbi_drop(run.sort_path.c_str(), 0, 0);
}

}  // namespace

void vl_batch_posting(const char* batch_type, const char* batch, const char* bank) {
  char saved[APPSTATE_SIZE] = {};
  saveapp(saved);
  vote_batch_run run;
  run.type = std::string(batch_type ? batch_type : "").substr(0, 3);
  run.batch = std::string(batch ? batch : "").substr(0, 11);
  run.bank = std::string(bank ? bank : "").substr(0, 2);
  if (vl_batch_posting_open(run)) {
    vl_progress("posting_to_vl");
    if (vl_batch_posting_select(run))
      vl_batch_posting_run(run);
    else
      vl_message("no_vote_file");
    vl_progress_end();
    vl_batch_posting_close(run);
  }
  restapp(saved);
}
