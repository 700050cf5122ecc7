// Nominal master rows made from a cost centre and an account, for a code and
// its missing summary codes.
#include "src/nominal/nominal_master_generation.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/run/paths.h"
#include "platform/core/values/strings.h"
#include "platform/core/run/sysrec.h"
#include "platform/core/values/unaligned.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/nominal/code_suffixes.h"
#include "src/nominal/master_audit.h"
#include "src/nominal/nominal_rows.h"
#include "src/nominal/intercompany/target_company.h"

namespace {

constexpr int segments = 5;

// Whether "NLAUDTRAIL" of the company whose system keys the nominal ledger
// follows says "YES", read afresh.
bool audit_trail_on() {
  const int sysdir = nl_target_sysdir_open(0);
  char value[32] = "";
  if (sysdir >= 0) {
    t_rdsys(sysdir, "NLAUDTRAIL", value, 0, syskey_quiet);
    *Geterrcode() = dbi_close(sysdir, 0);
  }
  char upper[32];
  s_upcase(upper, value, sizeof upper);
  return std::strcmp(upper, "YES") == 0;
}

std::string table_path(const char* directory, const char* table) {
  char path[PATH_TEXT_SIZE];
  return evalpath(path, directory, table);
}

// Copies the text of the field (at most width characters) into the row.
void put(char* to, const char* from, std::size_t width) {
  std::snprintf(to, width + 1, "%.*s", static_cast<int>(width), from);
}

nlmast_rec master_row(const char* code, const nlcost_rec& cost_centre, const nlacc_rec& account,
                      bool with_cost_centre) {
  nlmast_rec row{};
  nominal_code_key(row.code, code);
  nl_code_suffixes(code, row.element1, row.element2, row.element3, row.element4, row.element5);
  std::string description;
  if (with_cost_centre) description = std::string(cost_centre.description, strnlen(cost_centre.description, 31));
  description += std::string(account.description, strnlen(account.description, sizeof account.description));
  put(row.description, description.c_str(), 31);
  put(row.account_indicator, account.attribute[0], 1);
  put(row.posting_type, account.attribute[1], 1);
  put(row.indicator_124, account.attribute[2], 1);
  put(row.indicator_126, account.attribute[3], 1);
  put(row.text_128, account.text_146, 11);
  put(row.text_140, account.text_158, 11);
  put(row.text_152, account.text_170, 31);
  put(row.suspended, account.suspended, 1);
  for (char* text : row.text_186) put(text, "          ", 10);
  put(row.currency, with_cost_centre ? cost_centre.currency : account.currency, 3);
  put(row.access_code, account.access_code, 5);
  for (std::size_t n = 0; n < std::size(row.amounts); ++n) store_unaligned(&row.amounts[n], D0);
  return row;
}

// The length of the code's summary code: the code cut back to its last
// whole segment before its end (a segment of length 0 ends the structure);
// 0 when the code is no longer than its first segment.
std::size_t summary_length(std::size_t length, const int segment_lengths[segments]) {
  std::size_t cut = static_cast<std::size_t>(segment_lengths[0]);
  if (length <= cut) return 0;
  for (int i = 1; i < segments && segment_lengths[i] > 0; ++i) {
    const std::size_t next = cut + 1 + static_cast<std::size_t>(segment_lengths[i]);
    if (next >= length) break;
    cut = next;
  }
  return cut;
}

// Reads the row of the code (cut to 16 characters and blank-padded) by key 1
// of the table in the directory into the cleared buffer, left cleared when
// the table or the code has no row. false when the table failed (the status
// code says how): no summary is made from a row that could not be read.
bool read_code_row(const char* directory, const char* table, const std::string& code, void* row, int length) {
  std::memset(row, 0, static_cast<std::size_t>(length));
  int handle = -1;
  AOpen(table_path(directory, table).c_str(), nullptr, 0, &handle, 0, 0);
  if (handle < 0) return handle == dbstatus::missing;
  char key[121];
  nominal_code_key(key, code.c_str());
  const int status = ARead(handle, readmode::exact, key, 1, lockflag::none, row, length);
  dbi_close(handle, 0);
  *Geterrcode() = status;
  return status >= 0 || status == dbstatus::missing;
}

// Writes the code's row and walks up its missing summary codes. False when a
// row could not be written or read: the code is then not to stand half made.
bool generate_level(const char* code, const char* directory, const void* cost_centre_row, const void* account_row,
                    int cost_centre_length, int account_length, const int segment_lengths[5]) {
  const bool audited = audit_trail_on();
  int audit = -1;
  if (audited) {
    audit = dbi_open(table_path(directory, "nlamast.m").c_str(), 1, 1, 0);
    *Geterrcode() = audit;
  }

  nlcost_rec cost_centre{};
  if (cost_centre_length > 0) std::memcpy(&cost_centre, cost_centre_row, sizeof cost_centre);
  nlacc_rec account{};
  std::memcpy(&account, account_row, sizeof account);
  nlmast_rec row = master_row(code, cost_centre, account, cost_centre_length > 0);

  int master = -1;
  AOpen(table_path(directory, "nlmast.m").c_str(), nullptr, 1, &master, 1, 0);
  const bool written = AWrite(master, &row, sizeof row, 1) >= 0;
  // A row another user wrote first stands for this one.
  if (!written && *Geterrcode() != dbstatus::duplicate) {
    if (audit >= 0) dbi_close(audit, 0);
    dbi_close(master, 0);
    return false;
  }
  // The audit row stands for a master row that was stored.
  if (audit >= 0) {
    if (written) nl_master_audit(audit, &row, 0, "", "c");
    dbi_close(audit, 0);
  }

  std::string text(code ? code : "");
  text.erase(text.find_last_not_of(' ') + 1);
  const std::size_t cut = summary_length(text.size(), segment_lengths);
  if (cut == 0) {
    *Geterrcode() = dbi_close(master, 0);
    return true;
  }
  const std::string summary = text.substr(0, cut);
  char key[121];
  nominal_code_key(key, summary.c_str());
  nlmast_rec existing{};
  // Only a summary code that is missing is created: one that exists ends
  // the walk, a table that cannot be read fails it.
  const int found = ARead(master, readmode::exact, key, 1, lockflag::none, &existing, sizeof existing);
  const int status = *Geterrcode();
  if (found >= 0 || status != dbstatus::missing) {
    *Geterrcode() = dbi_close(master, 0);
    return found >= 0;
  }
  dbi_close(master, 0);

  nlcost_rec summary_cost_centre{};
  std::string account_code;
  if (cost_centre_length > 0) {
    if (!read_code_row(directory, "nlcost.m", summary.substr(0, static_cast<std::size_t>(cost_centre_length)),
                       &summary_cost_centre, sizeof summary_cost_centre))
      return false;
    const std::size_t from = static_cast<std::size_t>(cost_centre_length) + 1;
    if (from < summary.size()) account_code = summary.substr(from, static_cast<std::size_t>(account_length));
  } else {
    account_code = summary.substr(0, static_cast<std::size_t>(account_length));
  }
  nlacc_rec summary_account{};
  if (!account_code.empty() &&
      !read_code_row(directory, "nlacc.m", account_code, &summary_account, sizeof summary_account))
    return false;
  return generate_level(summary.c_str(), directory, &summary_cost_centre, &summary_account, cost_centre_length,
                        account_length, segment_lengths);
}

}  // namespace

void nl_generate_master(const char* code, const char* directory, const void* cost_centre_row,
                        const void* account_row, int cost_centre_length, int account_length,
                        const int segment_lengths[5]) {
  // The code and its summary codes stand together or not at all.
  TransactionScope rows;
  const bool made = generate_level(code, directory, cost_centre_row, account_row, cost_centre_length,
                                   account_length, segment_lengths);
  int status = *Geterrcode();
  if (!made)
    rows.fail("the nominal code could not be made with its summary codes");
  else if (!rows.commit())
    status = dbstatus::error;  // no row of the code stands: the status code says so
  *Geterrcode() = status;
}
