// Cash-book batches: numbers, the lock marker, the audit row and the check.
#include "src/cheques/cash_book/cash_book_batches.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/messages.h"
#include "platform/core/output/printlog.h"
#include "platform/core/run/sysrec.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/cheques/cash_book/cash_book_projects.h"
#include "src/cheques/vat_register_close.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/syskeys.h"
#include "src/tables/cash_book/cash_book_keys.h"
#include "src/tables/cash_book/cash_book_tables.h"

namespace {

const dictionary::Registration cbbataud_definition({cbbataud_file,
                                                    "cbbataud",
                                                    "cbbataud.m",
                                                    "CBFILESDD",
                                                    "Cash-book batch audit",
                                                    'S',
                                                    sizeof(cbbataud_rec),
                                                    {DICTIONARY_FIELD_CHARS("batch", 1, cbbataud_rec, batch),
                                                     DICTIONARY_FIELD("kind", 1, cbbataud_rec, kind),
                                                     DICTIONARY_FIELD("action", 1, cbbataud_rec, action)},
                                                    {{"cbbataud_key", {"batch"}, true}},
                                                    {}});

constexpr long batch_number_wrap = 99999999;
constexpr int batch_width = 8;

// The name is built from the padded marker key, so "123" and "123" with trailing blanks give the
// same lock.
std::string batch_run_lock(const char* batch) {
  return "cash-book batch " + batch_marker_key(batch).substr(0, batch_width);
}

// Reads the marker with lock into the row: 1 found, 0 missing, -1 held by
// another user's row lock or failed (the status code says which).
int batch_marker_read(const char* batch, cbbatch_rec* marker, int lock) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", batch_marker_key(batch).c_str());
  if (cbbatch_read(marker, lock, 0, 'D', 1, key)) return 1;
  return dbstatus::no_row(*Geterrcode()) ? 0 : -1;
}

bool batch_row_is_marker(const cbbatch_rec& row) { return blank(row.key + batch_width, 24); }

// Whether any batch row starts with the number (-1 the table fails): its
// marker, or a document after it.
int batch_number_taken(const char* number) {
  cbbatch_rec row{};
  const int marker = batch_marker_read(number, &row, 0);
  // Found and failed are both final answers. Only a missing marker leads to the scan, which finds
  // documents that are stored without one.
  if (marker != 0) return marker;
  cbbatch_first_of_prefix(batch_marker_key(number).c_str(), 0, 0);
  if (cbbatch_next_of_prefix(&row)) return 1;
  const int status = *Geterrcode();
  return status == 0 || dbstatus::no_row(status) ? 0 : -1;
}

}  // namespace

// The format keeps at most eight characters and pads to 32: "1234" is followed by 28 blanks. A
// null batch gives 32 blanks.
std::string batch_marker_key(const char* batch) {
  char key[40];
  std::snprintf(key, sizeof key, "%-32.8s", batch ? batch : "");
  return key;
}

// The counter row stays locked from SysKeyRowLock until after the rewrite, so two runs cannot draw
// the same number. The counter moves on as soon as a number is given, whether or not a batch is
// ever stored under it.
std::string next_batch_number(char mode) {
  const char* name = mode == 'P' ? "CBLASTPAY" : "CBLASTREC";
  sysdir_rec row{};
  int missing = 0;
  const std::string value = SysKeyRowLock(name, reinterpret_cast<char*>(&row), &missing);
  const int read = *Geterrcode();
  if (missing) {
    fpopmsg("syskey_unavailable", name, 0);
    return "";
  }
  // A counter held past the wait or failing gives no number, and says so.
  const auto refused = [name](int status) {
    fpopmsg("batch_counter_failed", name, std::to_string(status).c_str(), 0);
    return std::string();
  };
  if (read < 0) return refused(read);
  const int handle = FileHandle(SYSDIR_FILE_NUMBER, 2);
  if (handle < 0) return refused(handle);
  long number = std::atol(value.c_str());
  char text[24] = "";
  int taken;
  do {
    // A counter of 41 tries "00000042", then "00000043" if a row already starts with that. At
    // 99999999 it goes on with "00000001". A value without leading digits counts as 0, so the
    // first try is 1.
    number = number >= batch_number_wrap ? 1 : number + 1;
    std::snprintf(text, sizeof text, "%08ld", number);
    taken = batch_number_taken(text);
  } while (taken == 1);
  // The loop also ends when the table fails; the counter is then unlocked unchanged, since it is
  // unknown whether the number is free.
  if (taken < 0) {
    dbi_unlock(handle, 0);
    fpopmsg("batch_read_error", text, 0);
    return "";
  }
  // The whole field is cleared first so that nothing of a longer old value stays behind the eight
  // digits.
  std::memset(row.value, 0, sizeof row.value);
  std::memcpy(row.value, text, batch_width);
  const int rewritten = ARewrite(handle, &row, sizeof row, 1);
  dbi_unlock(handle, 0);
  return rewritten < 0 ? refused(rewritten) : text;
}

// Two things are taken in order: the run lock, which keeps other runs out, and then the marker
// row, which only records the batch's kind and state. A failure after the first gives the run lock
// back.
int batch_lock(const char* batch, char mode) {
  const std::string lock = batch_run_lock(batch);
  if (dbi_run_lock_held(lock.c_str())) return 1;  // taken once
  const int locked = dbi_run_lock(lock.c_str(), 1);
  if (locked < 0) {
    // Only table_held means that another run has the batch; other negative results are reported as
    // a read error.
    if (locked == dbstatus::table_held) fpopmsg("batch_lock", batch, 0);
    else fpopmsg("batch_read_error", batch, 0);
    return 0;
  }
  // The marker, written when missing in a transaction of its own: no row
  // stays locked while the operator works on the batch.
  const auto refused = [&lock] {
    dbi_abortx();
    dbi_run_unlock(lock.c_str());
    return 0;
  };
  if (dbi_beginx() < 0) return refused();
  cbbatch_rec marker{};
  const int found = batch_marker_read(batch, &marker, 1);
  if (found < 0) {
    if (*Geterrcode() == dbstatus::locked) fpopmsg("batch_lock", batch, 0);
    return refused();
  }
  // A marker already there is left as it is, so a status of 'p' or 'y' from earlier posting
  // survives for check_batch to find.
  if (found == 0) {
    std::snprintf(marker.key, sizeof marker.key, "%s", batch_marker_key(batch).c_str());
    marker.kind[0] = mode;
    marker.status[0] = 'n';
    if (!cbbatch_write(&marker, 0, 0)) return refused();
  }
  if (dbi_commitx() < 0) return refused();
  return 1;
}

int batch_unlock(const char* batch) {
  // Only the run that holds the batch gives it up; it lets go whatever
  // becomes of its marker: a marker left behind holds nothing.
  const std::string lock = batch_run_lock(batch);
  if (!dbi_run_lock_held(lock.c_str())) return 1;
  // The destructor lets the run lock go on each return below, after the commit or abort has run,
  // so no other run gets the batch while the marker's deletion is still pending.
  struct LetGo {
    const std::string& lock;
    ~LetGo() { dbi_run_unlock(lock.c_str()); }
  } let_go{lock};
  if (dbi_beginx() < 0) return 0;
  cbbatch_rec marker{};
  const int found = batch_marker_read(batch, &marker, 1);
  // A missing marker counts as done, since there is nothing left to delete; only a failed read
  // answers 0.
  if (found <= 0) {
    dbi_abortx();
    return found == 0 ? 1 : 0;
  }
  // A batch whose posting started or ended keeps its marker as that mark.
  if (marker.status[0] != 'p' && marker.status[0] != 'y' && !cbbatch_delete(0)) {
    dbi_abortx();
    return 0;
  }
  return dbi_commitx() < 0 ? 0 : 1;
}

// A failed read answers blank just as a missing marker does.
char batch_marker_status(const char* batch) {
  cbbatch_rec marker{};
  return batch_marker_read(batch, &marker, 0) == 1 ? marker.status[0] : ' ';
}

// The marker must exist already: a missing one answers 0 and is not created. Both early returns
// leave without calling commit.
int batch_marker_set_status(const char* batch, char status) {
  TransactionScope change;
  cbbatch_rec marker{};
  if (batch_marker_read(batch, &marker, 1) != 1) return 0;
  marker.status[0] = status;
  if (!cbbatch_rewrite(&marker, 0)) return 0;
  return change.commit() ? 1 : 0;
}

// The extension is read along with the row only when the caller wants it and an extension table is
// active; otherwise the plain read is used and the extension record is not touched. The key is
// copied, cut to 32 characters, so the caller's text stays unchanged.
int batch_row_read(const char* key, cbbatch_rec* row, cbbatch_xstruct* extension, int lock, char mode) {
  char text[121];
  std::snprintf(text, sizeof text, "%.32s", key);
  const char modes[2] = {mode, '\0'};
  int read;
  if (extension && FXActiveCount(cbbatch_file) > 0) {
    FXSelect(cbbatch_file, -1);
    read = FileReadx(cbbatch_file, 0, -1, modes, 1, text, lock, row, extension, 0, sizeof *row, sizeof *extension);
  } else {
    read = cbbatch_read(row, lock, 0, mode, 1, text);
  }
  if (read) return 1;
  return dbstatus::no_row(*Geterrcode()) ? 0 : -1;
}

// Moves by the table's own position and not by the key, which stays the marker's throughout. A
// callback that reads this table by key shifts that position, and with it the row handed over
// next.
int batch_rows_each(const char* batch, const std::function<bool(const cbbatch_rec&, const cbbatch_xstruct&)>& each) {
  const std::string marker = batch_marker_key(batch);
  char key[121];
  std::snprintf(key, sizeof key, "%s", marker.c_str());
  // Positioned on the marker (or before where it would be).
  if (!FileFindKey(cbbatch_file, 0, "D", 1, key) && !dbstatus::no_row(*Geterrcode())) return -1;
  for (;;) {
    cbbatch_rec row{};
    cbbatch_xstruct extension{};
    const int read = batch_row_read(key, &row, &extension, 0, 'N');
    if (read <= 0) return read == 0 ? 1 : -1;
    // Mode 'N' runs on past the batch, so the first eight bytes decide where to stop: after the
    // rows of "00000042" the first of "00000043" ends the walk.
    if (std::strncmp(row.key, marker.c_str(), batch_width) != 0) return 1;
    if (batch_row_is_marker(row)) continue;
    if (!each(row, extension)) return 0;
  }
}

int batch_row_store(cbbatch_rec* row, cbbatch_xstruct* extension) {
  cbbatch_rec old{};
  cbbatch_xstruct old_extension{};
  // This read with lock decides between rewriting and writing, and holds an existing row until it
  // is replaced.
  const int found = batch_row_read(row->key, &old, &old_extension, 1);
  if (found < 0) return 0;
  char key[121];
  std::snprintf(key, sizeof key, "%.32s", row->key);
  if (FXActiveCount(cbbatch_file) > 0) {
    FXSelect(cbbatch_file, -1);
    return found ? FileRewritex(cbbatch_file, 0, -1, row, extension, key, sizeof *row, sizeof *extension)
                 : FileWritex(cbbatch_file, 0, -1, row, extension, 0, sizeof *row, sizeof *extension);
  }
  return found ? cbbatch_rewrite(row, 0) : cbbatch_write(row, 0, 0);
}

// A row that is not there counts as deleted, so repeating a delete does no harm.
int batch_row_delete(const char* key) {
  cbbatch_rec row{};
  cbbatch_xstruct extension{};
  const int found = batch_row_read(key, &row, &extension, 1);
  if (found <= 0) return found == 0 ? 1 : 0;
  char text[121];
  std::snprintf(text, sizeof text, "%.32s", key);
  if (FXActiveCount(cbbatch_file) > 0) {
    FXSelect(cbbatch_file, -1);
    return FileDeletex(cbbatch_file, 0, -1, text, -1) ? 1 : 0;
  }
  return cbbatch_delete(0) ? 1 : 0;
}

// Works in two passes: the scan yields rows without their extension, so it only gathers header
// keys, and each header is then read again with its extension for the VAT register. The keyed
// reads therefore cannot disturb the scan.
int batch_vat_registers_open(const char* batch) {
  std::vector<std::string> keys;
  cbbatch_first_of_prefix(batch_marker_key(batch).c_str(), 0, 0);
  cbbatch_rec row{};
  while (cbbatch_next_of_prefix(&row)) {
    cbbatch_key1_fields fields{};
    cbbatch_key1_unpack(row.key, &fields);
    if (!batch_row_is_marker(row) && fields.line == 1) keys.emplace_back(row.key, 32);
  }
  const int scanned = *Geterrcode();
  if (scanned != 0 && !dbstatus::no_row(scanned)) return -1;
  for (const std::string& key : keys) {
    cbbatch_xstruct extension{};
    // A header that has vanished since the scan is treated like a failed read: the answer is -1,
    // as for a closed register.
    if (batch_row_read(key.c_str(), &row, &extension, 0) != 1) return -1;
    const std::string date = field_text(row.effective_date, sizeof row.effective_date);
    if (vat_reg_closed(extension.vat_register, date.c_str())) return -1;
  }
  return 0;
}

// The keys are gathered before the transaction starts, so no row is deleted while the scan depends
// on its position. A scan that breaks off returns before anything is deleted.
int batch_delete_rows(const char* batch, std::vector<std::string>* documents) {
  std::vector<std::string> keys, headers;
  cbbatch_first_of_prefix(batch_marker_key(batch).c_str(), 0, 0);
  cbbatch_rec row{};
  while (cbbatch_next_of_prefix(&row)) {
    if (batch_row_is_marker(row)) continue;
    keys.emplace_back(row.key, 32);
    cbbatch_key1_fields fields{};
    cbbatch_key1_unpack(row.key, &fields);
    if (fields.line == 1) headers.emplace_back(row.key, 32);
  }
  const int scanned = *Geterrcode();
  if (scanned != 0 && !dbstatus::no_row(scanned)) return 0;
  if (dbi_beginx() < 0) return 0;
  for (const std::string& key : keys) {
    if (!batch_row_delete(key.c_str())) {
      dbi_abortx();
      return 0;
    }
  }
  // The batch's projects go in the same transaction, so a failure here brings the deleted rows
  // back.
  if (cash_book_projects_on() && !delete_batch_projects(batch)) {
    dbi_abortx();
    return 0;
  }
  if (dbi_commitx() < 0) return 0;
  // Filled only after the commit; on failure the caller's list keeps what it had.
  if (documents) *documents = headers;
  return 1;
}

// There is one audit row for each batch, so a new action replaces the last one. The read takes a
// lock for the rewrite, which is why the unlock applies only when a row was found.
int batch_audit_write(const char* batch, char mode, char action) {
  cbbataud_rec row{};
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s", batch);
  const int handle = FileHandle(cbbataud_file, 0);
  if (handle < 0) return 0;
  cbbataud_rec old{};
  const int found = FileRead(cbbataud_file, 0, "D", 1, key, 1, &old, 0);
  if (!found && !dbstatus::no_row(*Geterrcode())) return 0;
  std::snprintf(row.batch, sizeof row.batch, "%-8.8s", batch);
  row.kind[0] = mode;
  row.action[0] = action;
  const int written = found ? FileRewrite(cbbataud_file, 0, &row) : FileWrite(cbbataud_file, 0, &row, 0);
  if (found) FileUnlock(cbbataud_file, 0);
  return written ? 1 : 0;
}

void batch_audit_note(const char* batch, char mode, char action) {
  if (batch_audit_write(batch, mode, action)) return;
  const char event[2] = {action, '\0'};
  printlog(fmsg("aud_fail_write_event", event, batch, std::to_string(*Geterrcode()).c_str(), 0), nullptr);
}

int batch_audit_exists(const char* batch) {
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s", batch);
  cbbataud_rec row{};
  if (FileRead(cbbataud_file, 0, "D", 1, key, 0, &row, 0)) return 1;
  return dbstatus::no_row(*Geterrcode()) ? 0 : -1;
}

// Counts and adds up header rows only, so further lines of a document change neither figure. Here
// -1 means success and 0 failure, unlike batch_row_read, where -1 is the failure.
int batch_summarise(const char* batch, batch_summary* summary) {
  *summary = batch_summary{};
  const std::string start = batch_marker_key(batch);
  cbbatch_first_of_prefix(start.c_str(), 0, 0);
  cbbatch_rec row{};
  std::string first_period;
  while (cbbatch_next_of_prefix(&row)) {
    cbbatch_key1_fields fields{};
    cbbatch_key1_unpack(row.key, &fields);
    if (batch_row_is_marker(row) || fields.line != 1) continue;
    // Year and period are joined before comparing, so period "03" of two different years counts as
    // several periods.
    const std::string period = field_text(row.effective_year, sizeof row.effective_year) +
                               field_text(row.effective_period, sizeof row.effective_period);
    if (summary->documents == 0) {
      summary->first = row;
      first_period = period;
    } else if (period != first_period) {
      summary->several_periods = true;
    }
    ++summary->documents;
    summary->total += row.amount;
  }
  const int status = *Geterrcode();
  return status == 0 || dbstatus::no_row(status) ? -1 : 0;
}

// The tests run in order: kind, then posted, then posting started. A posted batch of the other
// kind is thus refused for its kind.
int check_batch(const char* batch, char mode, batch_summary* summary) {
  if (!batch_summarise(batch, summary)) {
    fpopmsg("batch_read_error", batch, 0);
    return 0;
  }
  cbbatch_rec marker{};
  const int found = batch_marker_read(batch, &marker, 0);
  if (found < 0) {
    fpopmsg("batch_read_error", batch, 0);
    return 0;
  }
  char kind = ' ';
  // Stored documents outrank the marker in deciding the kind, and a first document of any kind but
  // 'P' makes it a receipt batch. With neither documents nor a marked kind it stays blank, which
  // fits both modes, as for a new number.
  if (summary->documents > 0)
    kind = summary->first.kind[0] == 'P' ? 'P' : 'R';
  else if (found == 1 && marker.kind[0] != '\0' && marker.kind[0] != ' ')
    kind = marker.kind[0];
  if (kind != ' ' && kind != mode) {
    fpopmsg(mode == 'P' ? "receipts_batch" : "payment_batch", batch, 0);
    return 0;
  }
  if (found == 1 && marker.status[0] == 'y') {
    fpopmsg("batch_number_used", batch, 0);
    return 0;
  }
  // Status 'p' only warns; the batch is still accepted.
  if (found == 1 && marker.status[0] == 'p') fpopmsg("post_crash", batch, 0);
  return -1;
}

// Compares as numbers, so "07" equals "7", and null counts as 0. With current "07", both "07" and
// "08" pass; with current and last both "12", "01" passes too.
bool posting_period_allowed(const char* entered, const char* current, const char* last) {
  const int entered_period = std::atoi(entered ? entered : "");
  const int current_period = std::atoi(current ? current : "");
  if (entered_period == current_period) return true;
  if (entered_period == current_period + 1) return true;
  return entered_period == 1 && current_period == std::atoi(last ? last : "");
}
