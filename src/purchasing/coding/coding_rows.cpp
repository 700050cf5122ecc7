// Row-level steps shared by the coding routines of purchase lines.
#include "src/purchasing/coding/coding_rows.h"

#include <cstdio>

#include "platform/core/storage/lock_wait.h"
#include "platform/core/run/run.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/syskeys.h"
#include "src/tax/legal_paper/legal_paper.h"
#include "platform/core/storage/dbi.h"

namespace po_coding {

namespace {

// Builds the fixed-width keys of a purchase line's codings and reads, writes and deletes what is
// filed under them: the coding with its VAT columns, its project row and its legal-paper record,
// which share one 29-character key. A line's codings are walked with first_with_prefix and then
// next_with_prefix. The lock read_locked takes on a coding is left for the caller to release,
// while project rows are locked and unlocked within one call. Writes and deletes that fail are
// reported through dbi_failx.
constexpr int update_instance = 2;

void select_vat_columns() {
  FXSelect(ponlcode_file, ponlcodg_file);
  FXSelect(ponlcode_file, ponlcodrx_file);
}

// The project row of the key read with lock: the operator is told with
// "record_locked" while another user holds it. Without an operator, or
// inside a transaction (whose rows a pop-up would keep locked while it
// waits), the wait is bounded; past the bound the transaction has failed
// and the operator is told once it is over. False when it is missing or
// stays held.
bool read_project_locked(const std::string& key, ponlext_rec* row, bool* held) {
  char text[121];
  std::snprintf(text, sizeof text, "%-29.29s", key.c_str());
  LockWait wait(std::string("purchase line project row ") + text);
  *held = false;
  for (;;) {
    if (FileRead(ponlext_file, update_instance, "D", 1, text, 1, row, 0)) return true;
    // Any status but locked ends the loop with held still false, which put_project_row takes as a
    // row to be written new.
    if (*Geterrcode() != dbstatus::locked) return false;
    if (!run_attended() || dbi_in_transaction()) {
      if (!wait.again()) {
        *held = true;
        if (run_attended()) tell_after_transaction("record_locked", text, 0);
        return false;
      }
      continue;
    }
    fpopmsg("record_locked", text, 0);
  }
}

}  // namespace

// Padding to the full width keeps one reference from matching a longer one that starts alike: 'O'
// with "PO12" gives "OPO12" and 18 blanks, which is no prefix of a key for "PO123". A null
// reference gives 22 blanks, a longer one is cut.
std::string line_prefix(const char* reference, char type) {
  char prefix[line_prefix_length + 1];
  std::snprintf(prefix, sizeof prefix, "%c%-22.22s", type, reference ? reference : "");
  return prefix;
}

// The zeros make key order the same as number order: 9 gives 000009, which sorts before 000010.
// The sequence must lie within 0 to 999999, as the buffer has no room for a seventh digit.
std::string coding_key(const std::string& prefix, int sequence) {
  char key[ponlcode_key_length + 1];
  std::snprintf(key, sizeof key, "%-23.23s%06d", prefix.c_str(), sequence);
  return key;
}

std::string row_key(const ponlcode_rec& row) { return std::string(row.type, ponlcode_key_length); }

// The read may land on the next line's coding, so the prefix is compared afterwards. On false the
// row can therefore hold a coding of another line.
bool first_with_prefix(const std::string& from, const std::string& prefix, ponlcode_rec* row) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", from.c_str());
  return FileReadFrom(ponlcode_file, coding_instance, 1, key, row) &&
         row_key(*row).compare(0, prefix.size(), prefix) == 0;
}

// Finds its place again from the key on each call, so callers may read, write or delete on the
// same instance between two steps, even the coding of the key itself.
bool next_with_prefix(const std::string& key, const std::string& prefix, ponlcode_rec* row) {
  char text[121];
  std::snprintf(text, sizeof text, "%s", key.c_str());
  // Takes the positioning read, so that the caller's row is filled by the step to the next coding
  // alone.
  ponlcode_rec at{};
  // Positions at the key, found or not; a failed read ends the walk.
  if (!FileRead(ponlcode_file, coding_instance, "D", 1, text, 0, &at, 0) && *Geterrcode() != -2 &&
      *Geterrcode() != -4)
    return false;
  return FileRead(ponlcode_file, coding_instance, "N", 1, text, 0, row, 0) &&
         row_key(*row).compare(0, prefix.size(), prefix) == 0;
}

bool read_row(const std::string& key, ponlcode_rec* row, ponlcode_xstruct* extension) {
  char text[121];
  std::snprintf(text, sizeof text, "%s", key.c_str());
  select_vat_columns();
  return FileReadx(ponlcode_file, coding_instance, -1, "D", 1, text, 0, row, extension, 0, unsigned(ponlcode_size),
                   unsigned(ponlcode_xstruct_size)) != 0;
}

bool read_locked(const std::string& key, ponlcode_rec* row, ponlcode_xstruct* extension) {
  char text[121];
  LockWait wait("purchase line coding " + key);
  for (;;) {
    std::snprintf(text, sizeof text, "%s", key.c_str());
    select_vat_columns();
    if (FileReadx(ponlcode_file, coding_instance, -1, "D", 1, text, 1, row, extension, 0, unsigned(ponlcode_size),
                  unsigned(ponlcode_xstruct_size)))
      return true;
    // Only a lock is waited for; any other status returns at once. Unlike the project row's read,
    // this one shows the operator no pop-up.
    if (*Geterrcode() != dbstatus::locked || !wait.again()) return false;
  }
}

bool write_row(ponlcode_rec* row, ponlcode_xstruct* extension, bool exists) {
  select_vat_columns();
  // A rewrite goes by the key held in the row itself and a new row is filed under it, so callers
  // must have filled the key from row->type onwards first.
  const bool written =
      exists ? FileRewritex(ponlcode_file, coding_instance, -1, row, extension, row_key(*row).c_str(),
                            unsigned(ponlcode_size), unsigned(ponlcode_xstruct_size)) != 0
             : FileWritex(ponlcode_file, coding_instance, -1, row, extension, 1, unsigned(ponlcode_size),
                          unsigned(ponlcode_xstruct_size)) != 0;
  if (!written) dbi_failx("a coding line could not be written");
  return written;
}

bool projects_installed() { return SysKeyYes("PR_INSTAL", "10") != 0; }

bool read_project_row(const std::string& key, ponlext_rec* row) {
  char text[121];
  std::snprintf(text, sizeof text, "%-29.29s", key.c_str());
  return FileRead(ponlext_file, 1, "D", 1, text, 0, row, 0) != 0;
}

bool put_project_row(const std::string& key, const char* project, const char* exprev, const char* period) {
  ponlext_rec row{};
  bool held = false;
  const bool exists = read_project_locked(key, &row, &held);
  // Held by another user past the wait: not written (the wait has failed
  // the open transaction).
  if (held) return false;
  // One print fills type and reference together, which relies on reference lying directly after
  // type; hence the bound of both sizes.
  std::snprintf(row.type, sizeof row.type + sizeof row.reference, "%-29.29s", key.c_str());
  std::snprintf(row.project, sizeof row.project, "%s", project ? project : "");
  std::snprintf(row.exprev, sizeof row.exprev, "%s", exprev ? exprev : "");
  std::snprintf(row.period, sizeof row.period, "%s", period ? period : "");
  // The result is kept so that the lock is released first, whether or not the write went through.
  const bool written =
      exists ? FileRewrite(ponlext_file, update_instance, &row) != 0 : FileWrite(ponlext_file, update_instance, &row, 1) != 0;
  FileUnlock(ponlext_file, update_instance);
  if (!written) dbi_failx("the project link of a coding line could not be written");
  return written;
}

void delete_project_row(const std::string& key) {
  ponlext_rec row{};
  bool held = false;
  if (!read_project_locked(key, &row, &held)) return;
  const bool deleted = FileDelete(ponlext_file, update_instance) != 0;
  FileUnlock(ponlext_file, update_instance);
  if (!deleted) dbi_failx("the project link of a coding line could not be removed");
}

// The record is taken by value and given the key here, so a record read under another coding's key
// can be passed on as it is, as the move and copy routines do.
bool write_legal_record(const std::string& key, ponlcol_rec row, bool exists) {
  std::snprintf(row.key, sizeof row.key, "%-29.29s", key.c_str());
  if (legal_paper_done(lp_write(exists ? lp_write_rewrite : lp_write_new, 1, &row, lp_record::purchase_commitment)))
    return true;
  dbi_failx("the legal-paper record of a coding line could not be written");
  return false;
}

bool write_legal_row(const std::string& key, double amount, bool exists) {
  ponlcol_rec row{};
  std::snprintf(row.flag, sizeof row.flag, "n");
  row.amount = amount;
  return write_legal_record(key, row, exists);
}

bool delete_legal_row(const std::string& key) {
  if (legal_paper_done(lp_delete(1, key.c_str(), lp_record::purchase_commitment))) return true;
  dbi_failx("the legal-paper record of a coding line could not be removed");
  return false;
}

bool read_legal_row(const std::string& key, ponlcol_rec* row) {
  char text[121];
  std::snprintf(text, sizeof text, "%-29.29s", key.c_str());
  return lp_read(1, 1, text, 0, row, lp_record::purchase_commitment) != 0;
}

// The coding goes first and a failure stops the steps after it, so the legal-paper record and
// project row are not removed for a coding that stayed. No result is returned; callers still have
// to unlock the coding.
void delete_coding(const std::string& key, bool projects) {
  if (!FileDeletex(ponlcode_file, coding_instance, -1, key.c_str(), 1)) {
    dbi_failx("a coding line could not be removed");
    return;
  }
  if (!delete_legal_row(key)) return;
  if (projects) delete_project_row(key);
}

}  // namespace po_coding
