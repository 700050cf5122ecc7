// Keeping the project extension rows of journal pages.
#include "src/salesledger/journal_projects/journal_project_rows.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/run/run.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/common/system_log.h"
#include "src/tables/projects/project_tables.h"
#include "src/nominal/upper_calls.h"

namespace {

constexpr int journal_ext_instance = 2;

// The run cannot go on without the page's row: says so (a pop-up, or the
// system log when nobody answers) and ends the run. Nothing of the run's
// open transaction can stand, so it is rolled back first: the pop-up then
// holds no rows while it waits.
[[noreturn]] void journal_ext_fail(const char* key) {
  if (dbi_in_transaction()) dbi_abortx();
  const std::string text = fmsg("error_jrn_ext", key, 0);
  if (run_attended())
    fpopmsg("error_jrn_ext", key, 0);
  else
    syslog_entry(text.c_str(), nullptr);
  finish(0);
}

// Reads the row of the key held in row (locked when asked); 1 found, 0
// missing. A storage failure other than "no row" ends the run.
int journal_ext_read(prjx_rec* row, int lock) {
  char key[121];
  std::snprintf(key, sizeof key, "%.14s", row->key);
  prjx_rec read{};
  if (prjx_read(&read, lock, journal_ext_instance, 'D', 1, key)) {
    *row = read;
    return 1;
  }
  if (!dbstatus::no_row(*Geterrcode())) journal_ext_fail(row->key);
  return 0;
}

}  // namespace

void journal_ext_key(const char* journal, int page, prjx_rec* row) {
  if (page > 0)
    std::snprintf(row->key, sizeof row->key, "%-10.10s/%03d", journal ? journal : "", page % 1000);
  else
    std::snprintf(row->key, sizeof row->key, "%-14.14s", journal ? journal : "");
}

void journal_ext_ensure(const char* page_row, int page, prjx_rec* row) {
  *row = prjx_rec{};
  char journal[11];
  std::snprintf(journal, sizeof journal, "%.10s", page_row);
  journal_ext_key(journal, page, row);
  if (journal_ext_read(row, 0)) return;
  // Another user may write the row between the read and the write: the
  // duplicate then means the row is there, and the read again finds it.
  prjx_rec fresh = *row;
  if (!prjx_write(&fresh, journal_ext_instance, 1) && *Geterrcode() != dbstatus::duplicate)
    journal_ext_fail(row->key);
  if (!journal_ext_read(row, 0)) journal_ext_fail(row->key);
}

int journal_ext_save(const prjx_rec* row) {
  prjx_rec existing = *row;
  const int stored = journal_ext_read(&existing, 1) ? prjx_rewrite(row, journal_ext_instance)
                                                 : prjx_write(row, journal_ext_instance, 1);
  prjx_unlock(journal_ext_instance);
  if (!stored) return 0;
  char key[121];
  std::snprintf(key, sizeof key, "%.14s", row->key);
  return prjx_findkey(key, journal_ext_instance, 'D', 1);
}

void journal_line_checks_reset(int* checks, int mode) {
  checks[0] = -1;
  checks[1] = -1;
  checks[2] = mode != -1 ? -1 : 0;
  checks[3] = -1;
}

namespace {
// Provided to the nominal ledger: the project extension key of a journal page;
// the project extension row of a journal page; the storing of a journal page's
// project extension; the check switches of a journal line.
[[maybe_unused]] const bool journal_ext_key_provided_to_nominal =
    nominal_upper_calls().journal_ext_key.provide(journal_ext_key) &&
    nominal_upper_calls().journal_ext_ensure.provide(journal_ext_ensure) &&
    nominal_upper_calls().journal_ext_save.provide(journal_ext_save) &&
    nominal_upper_calls().journal_line_checks_reset.provide(journal_line_checks_reset);
}  // namespace
