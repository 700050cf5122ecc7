// The payment schedule of a batch of payment-schedule cheques.
#include "src/cheques/cash_book/cash_book_schedules.h"

#include <cstdio>
#include <cstring>

#include "platform/core/run/paths.h"
#include "platform/core/run/run.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/cheques/cash_book/cash_book_batches.h"
#include "src/datafile/settings/syskey_getters.h"
#include "src/purchasing/schedules/payment_schedules.h"
#include "src/tables/cash_book/cash_book_keys.h"
#include "src/tables/cash_book/cash_book_tables.h"

namespace {

// Gathers a batch's cheques in a temporary work table and has the payment schedule written from
// it. The batch's documents are read in key order, joined to their cheque texts through the first
// 26 characters of the key, and summed into one row for each run of equal cheque numbers. The
// table is dropped afterwards whether or not the schedule was made.
constexpr int schedule_work_key = 48;

// Writes a row a cheque: adjacent documents with one number are one cheque.
bool schedule_work_rows(const cash_book_run& run, const std::map<std::string, std::string>& cheques, int handle) {
  cbbatch_first_of_prefix(batch_marker_key(run.batch).c_str(), 0, 0);
  cbbatch_rec row{};
  cheque_work_rec work{};
  bool pending = false;
  // Writes the cheque being summed; with none pending it succeeds without writing, so the first
  // cheque needs no special case.
  const auto flush = [&]() { return !pending || dbi_write(handle, &work, sizeof work, 0) >= 0; };
  while (cbbatch_next_of_prefix(&row)) {
    cbbatch_key1_fields fields{};
    cbbatch_key1_unpack(row.key, &fields);
    // Continuation pages and the batch's marker row, whose key is blank after the batch, carry no
    // cheque of their own.
    if (fields.line != 1 || blank(row.key + 8, 24)) continue;
    const auto cheque = cheques.find(std::string(row.key, 26));
    if (cheque == cheques.end()) continue;
    // Documents of 100.00 and 50.00 that follow each other under cheque 000123 give one row of
    // 150.00, with the key and name of the first.
    if (pending && trimmed_right(field_text(work.cheque, sizeof work.cheque)) == cheque->second) {
      work.total += row.amount;
      continue;
    }
    if (!flush()) return false;
    work = cheque_work_rec{};
    std::snprintf(work.document_key, sizeof work.document_key, "%-47.32s", row.key);
    std::snprintf(work.cheque, sizeof work.cheque, "%-10.10s", cheque->second.c_str());
    std::snprintf(work.name, sizeof work.name, "%-32.32s", field_text(row.name, sizeof row.name).c_str());
    work.total = row.amount;
    pending = true;
  }
  // The loop ends alike at the last row and on a read error; the error code tells them apart, so a
  // broken read is not taken for a complete batch.
  const int status = *Geterrcode();
  if (status != 0 && !dbstatus::no_row(status)) return false;
  // The last cheque has no successor to trigger its writing.
  return flush();
}

}  // namespace

bool cash_book_schedule_update(const cash_book_run& run, const std::map<std::string, std::string>& cheques) {
  char name[32];
  std::snprintf(name, sizeof name, "cbq%d.t", uniqueno());
  char path[PATH_TEXT_SIZE + 64];
  evalpath(path, WorkDir(), name);
  if (dbi_create(path, 0, static_cast<int>(sizeof(cheque_work_rec)), 1, 1, 0, schedule_work_key) < 0) return false;
  const int handle = dbi_open(path, 2, 0, 0);
  bool done = handle >= 0 && schedule_work_rows(run, cheques, handle);
  if (done) {
    char code[16];
    std::snprintf(code, sizeof code, "%.11s",
                  trimmed_right(field_text(run.bank.account, sizeof run.bank.account)).c_str());
    done = payment_schedule_from_table(code, handle, run.batch_date, "CB");
  }
  if (handle >= 0) dbi_close(handle, 0);
  (void)dbi_drop(path, 0, 0);
  return done;
}
