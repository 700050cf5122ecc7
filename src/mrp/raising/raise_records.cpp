// The planned records of a raising run: reading the new ones, skipping held
// and later ones, erasing the raised ones, and the pegging work table whose
// rows name the raised orders whose requirement records go at the end.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/run/run.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/values/dates.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/row_access.h"
#include "src/mrp/raising/mr_mrp_orders.h"
#include "src/mrp/raising/raise_run.h"

namespace {

// A row is the 16-byte key plus two bytes that stay zero. raise_peg_key writes the key and its
// terminator, 17 bytes, straight into a row, so the row length must not drop below 17.
constexpr int pegging_row_bytes = 18;
constexpr int pegging_key_bytes = 16;

// "MRP-", the record number and six blanks: the reference a requirement
// record pegged to the planned order carries at offset 78.
void raise_peg_key(char* key, const mr_planned_record& record) {
  // Record number "000123" gives "MRP-000123" and six blanks, 16 characters. The precision stops
  // the read at six bytes, so record_number needs no terminator.
  std::snprintf(key, pegging_key_bytes + 1, "MRP-%6.6s%6.6s", record.record_number, "");
}

// A step of the tidy that could not be done: logged, and the tidy ends; the
// requirement records it has not reached stay.
void raise_tidy_failed(mr_raise_run& run, const char* what, int status) {
  mr_raise_log_error(run, fmsg("tidy_failed", what, std::to_string(status).c_str(), 0));
}

}  // namespace

// Reads with no record buffer, because only the place in the table matters to the next
// readmode::next call.
bool mr_raise_position(int handle, const char* key_text) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", key_text);
  // A missing key positions before the rows it begins, which is the point.
  const int status = ARead(handle, readmode::exact, key, 1, lockflag::none, nullptr, 0);
  return status >= 0 || dbstatus::no_row(status);
}

// Steps over rows whose action is not 'N'. A negative status is returned and also stored in
// *Geterrcode(), so callers may look at either.
int mr_next_new_planned(int handle, char* key, int lock, mr_planned_record* record) {
  for (;;) {
    const int status = ARead(handle, readmode::next, key, 1, lock, record, sizeof *record);
    if (status < 0) return *Geterrcode() = status;
    if (record->action == 'N') return status;
  }
}

// Reads without a lock, so the record may change before it is erased; mr_raise_settle_locked reads
// it again for that reason. After false, run.record may already hold the first record of another
// type and must not be used.
bool mr_raise_next_record(mr_raise_run& run, char* key, char type) {
  if (const char* failed = dbi_storage_failure()) mr_raise_abort(run, fmsg("storage_failed", failed, 0));
  LockWait wait("planned records");
  int status;
  while ((status = mr_next_new_planned(run.planned_handle, key, lockflag::none, &run.record)) == dbstatus::locked &&
         wait.again()) {
  }
  if (dbstatus::no_row(status)) return false;
  if (status < 0) mr_raise_abort(run, fmsg("planned_unreadable", std::to_string(status).c_str(), 0));
  return run.record.type == type;
}

// The caller passes the counts copied at the start of the pass and the rejected counter of its own
// kind of order. The counters read and errors are not taken back.
void mr_raise_pass_commit(mr_raise_run& run, const mr_raise_counts& at_start, int mr_raise_counts::*rejected) {
  if (dbi_commitx() >= 0) return;
  mr_raise_log_error(run, fmsg("record_not_committed", 0));
  mr_raise_counts& c = run.counts;
  c.po_raised = at_start.po_raised;
  c.po_lines = at_start.po_lines;
  c.pq_raised = at_start.pq_raised;
  c.wo_raised = at_start.wo_raised;
  c.wo_lines = at_start.wo_lines;
  c.pegged = at_start.pegged;
  // A record the pass already refused must not count twice. If read went from 4 to 5 and no
  // rejected counter moved, the failed commit adds one; if read did not move, the pass had no
  // record and nothing is added.
  const bool counted = c.po_rejected != at_start.po_rejected || c.pq_rejected != at_start.pq_rejected ||
                       c.wo_rejected != at_start.wo_rejected;
  if (c.read != at_start.read && !counted) ++(c.*rejected);
}

std::string mr_raise_due_text(const mr_planned_record& record) {
  char text[12];
  datconv(text, record.day < 1 ? 1 : record.day);
  return text;
}

std::string mr_raise_stock_key(const mr_planned_record& record) {
  const std::string warehouse = blank(record.warehouse, 2) ? field_text(record.alternative_warehouse, 2)
                                                           : std::string(record.warehouse, 2);
  // Two for the warehouse, twenty for the product and the terminator make 23. Warehouse "01" and
  // product "ABC" give "01ABC" followed by 17 blanks.
  char key[23];
  std::snprintf(key, sizeof key, "%-2.2s%-20.20s", warehouse.c_str(), field_text(record.product, 20).c_str());
  return key;
}

std::string mr_raise_record_text(const mr_planned_record& record) {
  return field_text(record.order_number, 10);
}

bool mr_raise_skipped(const mr_raise_run& run) {
  // A zero byte counts as blank, and only a blank falls back to the default. With default 'H' a
  // blank record is held, while one with another letter is not.
  const char hold = run.record.hold_status[0] == '\0' ? ' ' : run.record.hold_status[0];
  if (hold == 'H' || (hold == ' ' && run.settings.default_hold == 'H')) return true;
  // The cut-off day itself is excluded: with cut-off 100, order day 99 is raised and 100 is
  // skipped.
  return run.record.order_day >= run.answers.cutoff_day;
}

bool mr_raise_work_open(mr_raise_run& run) {
  char name[32];
  std::snprintf(name, sizeof name, "mr%05dd.t", uniqueno());
  // The name is appended with no separator, so work_dir must bring its own. The path is kept in
  // the run because mr_raise_work_close drops the table by it.
  run.work_path = run.settings.work_dir + name;
  if (dbi_create(run.work_path.c_str(), -1, pegging_row_bytes, -1, 1, 0, pegging_key_bytes, 0, 0) < 0) return false;
  run.work_handle = dbi_open(run.work_path.c_str(), 2, 1, 1);
  return run.work_handle >= 0;
}

// Records tagged 'R' or 'X' get no row. A duplicate key counts as success, since one row is enough
// for the look-up in mr_raise_tidy. Any other failure is only logged and the raise goes on.
void mr_raise_peg(mr_raise_run& run) {
  if (run.record.tag_type[0] == 'R' || run.record.tag_type[0] == 'X') return;
  char row[pegging_row_bytes] = {};
  raise_peg_key(row, run.record);
  const int status = AWrite(run.work_handle, row, sizeof row, 0);
  if (status >= 0 || status == dbstatus::duplicate)
    ++run.counts.pegged;
  else
    mr_raise_log_error(run, fmsg("peg_not_written", field_text(run.record.record_number, 6).c_str(),
                                 std::to_string(status).c_str(), 0));
}

bool mr_raise_settle(mr_raise_run& run) {
  mr_raise_peg(run);
  // AErase is given no key: it works on the handle's current row, so the planned record must be
  // the last row read on this handle.
  if (AErase(run.planned_handle) < 0) return false;
  if (!run.direct) {
    char key[36];
    // The first 35 bytes of the record are its key text. The row has just gone, so this positions
    // the batch before the record that followed it; a direct raise reads no further and skips the
    // step.
    std::snprintf(key, sizeof key, "%.35s", reinterpret_cast<const char*>(&run.record));
    return mr_raise_position(run.planned_handle, key);
  }
  return true;
}

void mr_raise_settle_locked(mr_raise_run& run) {
  char record_key[121];
  std::snprintf(record_key, sizeof record_key, "%.35s", reinterpret_cast<const char*>(&run.record));
  // The locked copy goes to its own buffer, so run.record stays as it was when the order was
  // raised from it.
  mr_planned_record locked;
  LockWait wait("planned record " + trimmed_right(record_key));
  int status;
  while ((status = ARead(run.planned_handle, readmode::exact, record_key, 1, lockflag::lock, &locked,
                         sizeof locked)) == dbstatus::locked &&
         wait.again()) {
  }
  if (status < 0 || !mr_raise_settle(run)) {
    // Failing the transaction makes the commit at the end of the pass fail, and
    // mr_raise_pass_commit then takes the raised counts back.
    dbi_failx("the planned record could not be erased");
    mr_raise_log_error(run, fmsg("planned_not_erased", mr_raise_stock_key(run.record).c_str(), 0));
  }
}

// Must run after the raising, when the pegging rows are complete, and before mr_raise_work_close
// drops them. Without a pegged record there is nothing to look up.
void mr_raise_tidy(mr_raise_run& run) {
  if (run.counts.pegged == 0) return;
  const int handle = run.planned_handle;
  if (!mr_raise_position(handle, "R")) return raise_tidy_failed(run, "mrmrpr.m", *Geterrcode());
  char key[121] = "R";
  mr_planned_record requirement;
  int next;
  while ((next = mr_next_new_planned(handle, key, lockflag::none, &requirement)) >= 0 && requirement.type == 'R') {
    char peg[121];
    std::snprintf(peg, sizeof peg, "%.16s", requirement.tag_reference);
    // Only the presence of the row matters, so no buffer is given.
    const int pegged = ARead(run.work_handle, readmode::exact, peg, 1, lockflag::none, nullptr, 0);
    if (dbstatus::no_row(pegged)) continue;  // pegged to no raised order
    if (pegged < 0) return raise_tidy_failed(run, run.work_path.c_str(), pegged);
    char row_key[121];
    std::snprintf(row_key, sizeof row_key, "%.35s", reinterpret_cast<const char*>(&requirement));
    LockWait wait("planned record " + trimmed_right(row_key));
    int status;
    while ((status = ARead(handle, readmode::exact, row_key, 1, lockflag::lock, &requirement, sizeof requirement)) ==
               dbstatus::locked &&
           wait.again()) {
    }
    // The erase reports through *Geterrcode(), which is copied at once, before the unlock below
    // can touch it.
    if (status >= 0 && AErase(handle) < 0) status = *Geterrcode();
    dbi_unlock(handle, 0);
    // A requirement that is already missing counts as done.
    if (status < 0 && status != dbstatus::missing) return raise_tidy_failed(run, trimmed_right(row_key).c_str(), status);
    // The exact read and the erase moved the handle, so the walk is set back to this key before
    // the next record is read.
    if (!mr_raise_position(handle, row_key)) return raise_tidy_failed(run, "mrmrpr.m", *Geterrcode());
  }
  // Reaching a record of another type or the end of the table is the normal finish; only another
  // status is logged.
  if (next < 0 && !dbstatus::no_row(next)) raise_tidy_failed(run, "mrmrpr.m", next);
}

void mr_raise_work_close(mr_raise_run& run) {
  // The handle is set to -1 below, so a second call does nothing.
  if (run.work_handle < 0) return;
  dbi_close(run.work_handle, 0);
  run.work_handle = -1;
  dbi_drop(run.work_path.c_str(), 0, 1);
}
