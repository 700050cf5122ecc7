// The distribution work table of a cash-book posting.
#include "src/cheques/cheque_numbers/distribution_work.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/run/paths.h"
#include "platform/core/run/run.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/cheques/cash_book/transfer_rows.h"
#include "src/datafile/directory/table_exists.h"
#include "src/datafile/settings/syskey_getters.h"
#include "src/tables/cash_book/cash_book_rows.h"
#include "src/tables/cash_book/cash_book_tables.h"
#include "src/nominal/upper_calls.h"

namespace {

// Keeps the temporary table that carries a posting's distribution rows, and copies them from there
// to the distribution history. cb_work_table creates, hands out or drops the one table whose
// handle and path are held here. distribution_from_work then reads the rows of a batch or document
// and writes them under the key of their history row, so the table has to be filled before the
// history is written.
constexpr int work_key_length = 26;

int work_handle = -1;
std::string work_path;

}  // namespace

int cb_work_table(int action) {
  if (action == 2) {
    // The table is closed before it is dropped. With nothing open, action 2 does nothing and still
    // returns 0.
    if (work_handle >= 0) dbi_close(work_handle, 0);
    work_handle = -1;
    if (!work_path.empty()) (void)dbi_drop(work_path.c_str(), 0, 0);
    work_path.clear();
    return 0;
  }
  // Action 3 reuses an open table and otherwise creates one; action 1 starts afresh, dropping the
  // table still open.
  if (action == 3 && work_handle >= 0) return work_handle;
  if (action != 1 && action != 3) return -1;
  if (work_handle >= 0) cb_work_table(2);
  char name[32];
  std::snprintf(name, sizeof name, "cbx%dt", uniqueno());
  char path[PATH_TEXT_SIZE + 64];
  evalpath(path, WorkDir(), name);
  if (dbi_create_keys(path, 0, sizeof(cbdist_work_rec), 1, 0, {{0, work_key_length, false}}) < 0) return -1;
  work_handle = dbi_open(path, 2, 0, 0);
  if (work_handle < 0) {
    (void)dbi_drop(path, 0, 0);
    return -1;
  }
  // The path is remembered only once the table is open; when the open fails, the new table is
  // dropped on the spot and no state is left behind.
  work_path = path;
  return work_handle;
}

bool distribution_history_ensure() {
  char path[PATH_TEXT_SIZE + 16];
  evalpath(path, CBFilesDir(), "cbdisth.m");
  if (table_exists(path)) return true;
  // The length comes to 25, that of the history key: bank account 16, year 2, period 2, sequence
  // 5. The lines of one transaction share that key.
  return dbi_create_keys(path, 0, sizeof(cbdisth_rec), 0, 1, {{0, work_key_length - 1, false}}) >= 0;
}

int distribution_from_work(const cbtranh_rec& history, const char* work_key, char type) {
  // No work table means there is nothing to copy, which is not an error.
  if (work_handle < 0) return 0;
  // A batch posting copies every row of the batch; a document its own.
  const int compared = type == 'B' ? 8 : type == 'R' ? 18 : work_key_length;
  char prefix[work_key_length + 1];
  // The compared part is padded with blanks to 26 characters: a batch posting searches with its 8
  // characters and 18 blanks. When no row has exactly that key, the read moves on to the next one.
  std::snprintf(prefix, sizeof prefix, "%-*.*s%*s", compared, compared, work_key, work_key_length - compared, "");
  // The read gives back the key it found: the prefix stays apart.
  char key[work_key_length + 1];
  std::memcpy(key, prefix, sizeof key);
  cbdist_work_rec row{};
  int count = 0;
  int status = dbi_read(work_handle, readmode::exact, key, 1, lockflag::none, &row, sizeof row);
  if (status == dbstatus::missing)
    status = dbi_read(work_handle, readmode::next, key, 1, lockflag::none, &row, sizeof row);
  for (; status >= 0 && std::strncmp(row.key, prefix, compared) == 0;
       status = dbi_read(work_handle, readmode::next, key, 1, lockflag::none, &row, sizeof row)) {
    cbdisth_rec line{};
    std::memcpy(line.key, history.key, sizeof line.key);
    // One copy moves the fields from the nominal code up to rest, so both records must keep these
    // fields in the same order and sizes.
    std::memcpy(line.nominal_code, row.nominal_code, offsetof(cbdisth_rec, rest) - offsetof(cbdisth_rec, nominal_code));
    if (!cbdisth_write(&line, 0, 0)) return -1;
    ++count;
  }
  // Running off the end of the table is a normal finish; other errors give -1, even when some
  // lines were already written.
  if (status < 0 && !dbstatus::no_row(status)) return -1;
  return count;
}

namespace {
// Provided to the nominal ledger: the distribution work table.
[[maybe_unused]] const bool cb_work_table_provided_to_nominal =
    nominal_upper_calls().cb_work_table.provide(cb_work_table);
}  // namespace
