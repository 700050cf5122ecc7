// The next journal number: the counter row read under its lock, the
// candidates checked against the journal table and the register.
#include "src/nominal/journals/journal_numbers.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/run/paths.h"
#include "platform/core/run/sysrec.h"
#include "platform/core/storage/table_handle.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/datafile/companies/company_access.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/directory/table_directory.h"
#include "src/nominal/journals/journal_register.h"
#include "src/nominal/intercompany/target_company.h"

namespace {

constexpr const char* counter = "NLLASTJRN";
constexpr long last_number = 999999999;

// The system table and the register, of the target company when one is held.
struct NumberingTables {
  NumberingTables() : sysdir(nl_target_sysdir_open(1)) {
    int handle = -1;
    char company[9] = "";
    if (nl_target_company(company, 0)) {
      register_status = CompanyAOpen(company, nullptr, FileName(nljreg_file), 1, &handle, 0, 0);
    } else {
      char directory[32] = "";
      if (sysdir.handle() >= 0) t_rdsys(sysdir.handle(), "NLFILESDD", directory, 0, syskey_quiet);
      char register_path[512];
      evalpath(register_path, directory, FileName(nljreg_file));
      register_status = AOpen(register_path, nullptr, 1, &handle, 0, 0);
    }
    journal_register = TableHandle(handle < 0 ? -1 : handle);
  }
  // A company without a register numbers by the journal table alone; a
  // register that is there but cannot be opened (held, damaged) could not
  // keep a number from being given twice.
  bool register_failed() const {
    return journal_register.handle() < 0 && register_status < 0 && register_status != dbstatus::missing;
  }
  TableHandle sysdir;
  TableHandle journal_register;
  int register_status = 0;
};

// The counter row under its lock in the shared system row; waits while
// another user holds it: at a terminal after the pop-up "key_locked", else,
// and always inside a caller's transaction (whose rows would stay held as
// long as the pop-up stood), within the bound of an unattended wait, the
// counter then told once the transaction has ended.
int read_counter_locked(int sysdir) {
  char key[sizeof(sysdir_rec::key_name)] = {};
  std::strncpy(key, counter, sizeof key - 1);
  LockWait wait(std::string("system key ") + counter);
  int status;
  while ((status = ARead(sysdir, readmode::exact, key, 1, lockflag::lock, Getsyrec(), SYSREC_SIZE)) ==
         dbstatus::locked) {
    if (run_attended() && !dbi_in_transaction()) {
      fpopmsg("key_locked", counter, 0);
    } else if (!wait.again()) {
      if (dbi_in_transaction()) tell_after_transaction("key_locked", counter, 0);
      break;
    }
  }
  return status;
}

// "%9.0f " with the leading blanks turned into "0".
void format_number(long value, char* number) {
  std::snprintf(number, 11, "%9.0f ", static_cast<double>(value));
  for (int i = 0; i < 9 && number[i] == ' '; ++i) number[i] = '0';
}

bool in_journal_table(int journal_handle, const char* number) {
  // Page 0 of a journal carries the number blank-padded to the page key.
  char key[121];
  std::snprintf(key, sizeof key, "%-14.14s", number);
  // A journal table that fails is never taken for a number free to give.
  return journal_handle >= 0 &&
         row_or_stop(ARead(journal_handle, readmode::exact, key, 1, 0, nullptr, 0), "the journal table");
}

}  // namespace

int nl_next_journal_number(char* number, int journal_handle, int generated) {
  NumberingTables tables;
  if (tables.register_failed()) {
    tell_after_transaction("register_not_opened", FileName(nljreg_file), std::to_string(tables.register_status).c_str(),
                           0);
    return 0;
  }
  const int status = read_counter_locked(tables.sysdir.handle());
  if (status < 0) {
    if (status != dbstatus::locked) tell_after_transaction("key_not_found", counter, 0);
    return 0;
  }
  auto* row = reinterpret_cast<sysdir_rec*>(Getsyrec());
  long value = std::atol(row->value);
  char candidate[11];
  do {
    value = value < last_number ? value + 1 : 1;
    format_number(value, candidate);
  } while (in_journal_table(journal_handle, candidate) ||
           nl_journal_registered(candidate, tables.journal_register.handle()));
  std::memset(row->value, 0, sizeof row->value);
  std::memcpy(row->value, candidate, 10);
  // A number given without the counter moved on would be given again.
  const int advanced = ARewrite(tables.sysdir.handle(), row, SYSREC_SIZE, 1);
  dbi_unlock(tables.sysdir.handle(), 0);
  if (advanced < 0) {
    tell_after_transaction("counter_not_written", counter, std::to_string(advanced).c_str(), 0);
    return 0;
  }
  std::memcpy(number, candidate, 11);
  if (!nl_register_journal(number, tables.journal_register.handle(), generated ? "G" : "U")) {
    tell_after_transaction("journal_not_registered", number, std::to_string(*Geterrcode()).c_str(), 0);
    return 0;
  }
  return -1;
}

int nljrn_next_number(char* number, int journal_handle) {
  return nl_next_journal_number(number, journal_handle, 0) ? 0 : -1;
}
