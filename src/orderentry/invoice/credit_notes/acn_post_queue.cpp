// The work file of queued automatic credit notes and the journal batch
// numbers they are given.
#include "src/orderentry/invoice/credit_notes/acn_post_queue.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/output/printlog.h"
#include "platform/core/values/strings.h"
#include "platform/core/run/run.h"
#include "platform/core/run/sysrec.h"
#include "platform/globals/status.h"
#include "src/common/general_text.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/orderentry/invoice/credit_notes/automatic_credit_notes.h"
#include "src/datafile/settings/series_records.h"
#include "src/pricing/work_tables.h"

namespace {

constexpr int batch_number_max = 9999;

void log_skipped(const char* message, const ophead_rec& credit_note) {
  printlog(fmsg(message, field_text(credit_note.order_no, sizeof credit_note.order_no).c_str(), 0), 0);
}

// Whether a journal row of the batch exists: 1 it does, 0 not, -1 the
// journals could not be read (not taken for a free batch).
int batch_in_use(int journal, const char* batch) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", batch);
  int status = ARead(journal, readmode::exact, key, 1, lockflag::none, nullptr, 0);
  if (status >= 0) return 1;
  if (!dbstatus::no_row(status)) return -1;
  std::snprintf(key, sizeof key, "%s", batch);
  status = ARead(journal, readmode::next, key, 1, lockflag::none, nullptr, 0);
  if (status >= 0) return std::strncmp(key, batch, 6) == 0 ? 1 : 0;
  return dbstatus::no_row(status) ? 0 : -1;
}

}  // namespace

std::string acn_work_file_create() {
  char name[16];
  std::snprintf(name, sizeof name, "jr%05d.t", uniqueno());
  const std::string path = work_directory_path(name);
  // Key 1 is unique: besides the account it holds the credit note's and the
  // invoice's references, so that every credit note of an account is queued.
  if (dbi_create(path.c_str(), -1, sizeof(acn_work_row), -1, 1, 0, static_cast<int>(offsetof(acn_work_row, amount))) < 0) {
    // Without the queue no credit note of the run is matched: the log says so.
    printlog(fmsg("acn_queue_uncreated", path.c_str(), 0), 0);
    return "";
  }
  return path;
}

int acn_post_queue(const ophead_rec* credit_note, const ophead_xstruct* credit_extension, int posting, double amount,
                   const std::string& work_file) {
  if (blank(credit_extension->acn_from_order, sizeof credit_extension->acn_from_order) ||
      credit_extension->match_items[0] != 'y')
    return 0;
  if (!posting) {
    log_skipped("no_acn_post_1", *credit_note);
    return 0;
  }
  acn_work_row row{};
  const int open = invoice_still_open(field_text(credit_extension->acn_from_order, 10).c_str(), row.invoice_reference);
  if (open != -1) {
    log_skipped(open == 0 ? "no_acn_post_2" : "no_acn_post_unread", *credit_note);
    return 0;
  }
  std::snprintf(row.account, sizeof row.account, "%-8.8s", document_ledger_account(*credit_note).c_str());
  std::snprintf(row.credit_reference, sizeof row.credit_reference, "%s",
                field_text(credit_note->invoice_no, sizeof credit_note->invoice_no).c_str());
  row.amount = amount;
  // A row that cannot be queued leaves the credit note unmatched: the log
  // says so, as for the credit notes that are skipped.
  const int handle = dbi_open(work_file.c_str(), 2, 0, 0);
  const int written = handle < 0 ? handle : AWrite(handle, &row, sizeof row, 0);
  if (handle >= 0) dbi_close(handle, 0);
  if (written >= 0) return -1;
  log_skipped("no_acn_post_unqueued", *credit_note);
  return 0;
}

int acn_batch_number(int sysdir, int journal, char* number) {
  number[0] = '\0';
  sysdir_rec row{};
  // Another journal being numbered holds the record a moment: it is waited
  // for (within the bound inside the batch's transaction). Refused, the
  // run's queued credit notes would stay unmatched.
  if (!read_number_series(sysdir, "SLLASTJRN", row, "system_key_locked", "system_key_invalid")) return 0;
  long n = std::atol(row.value);
  // Each number is tried once: when every batch has rows there is none.
  for (int tried = 0; tried < batch_number_max; ++tried) {
    n = n >= batch_number_max || n < 0 ? 1 : n + 1;
    char batch[8];
    std::snprintf(batch, sizeof batch, "SJ%04ld", n);
    const int in_use = batch_in_use(journal, batch);
    if (in_use < 0) {
      dbi_unlock(sysdir, 0);
      tell_after_transaction("acn_journals_unread", 0);
      return 0;
    }
    if (in_use) continue;
    std::memset(row.value, 0, sizeof row.value);
    std::snprintf(row.value, sizeof row.value, "%04ld", n);
    const int rewritten = ARewrite(sysdir, &row, sizeof row, 1);
    dbi_unlock(sysdir, 0);
    if (rewritten < 0) return 0;
    std::snprintf(number, 5, "%04ld", n);
    return -1;
  }
  dbi_unlock(sysdir, 0);
  return 0;
}
