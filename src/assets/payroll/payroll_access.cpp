// Payroll settings, the payroll user counters and the employee and period
// row locks.
#include "src/assets/payroll/payroll_access.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/fields.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/values/fixed_field.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/syskeys.h"

namespace {

// Controls who may use a payroll through the user counter in its row: 0 means free, a lower number
// counts the shared users and 999 marks one exclusive user. Opening and closing lock the row,
// change the counter, rewrite it and unlock, so the row lock is brief while the counter lasts for
// the whole use. The payroll in use is kept in one shared context, which closing and updating rely
// on to know their payroll. Employee and period rows are instead held by real row locks, inside a
// transaction begun for each employee.
constexpr int py_exclusive = 999;
constexpr int py_list_size = 10;
// Entries lie 4 bytes apart but only the first 2 bytes of each are the code, so entry 2 is read
// from bytes 8 and 9.
constexpr int py_list_entry = 4;

// A payroll table opened by path for the length of one routine.
class PayrollTable {
 public:
  // A failed open leaves the handle at -1, whatever negative value came back, so callers test
  // open() before reading.
  PayrollTable(const char* file, int mode) {
    AOpen(py_table_path(file).c_str(), nullptr, mode, &handle_, 1, 0);
    if (handle_ < 0) handle_ = -1;
  }
  // Closing here covers every early return in the routines below.
  ~PayrollTable() {
    if (handle_ >= 0) dbi_close(handle_, 0);
  }
  // A copy would close the same handle a second time.
  PayrollTable(const PayrollTable&) = delete;
  PayrollTable& operator=(const PayrollTable&) = delete;
  bool open() const { return handle_ >= 0; }
  int handle() const { return handle_; }

 private:
  int handle_ = -1;
};

// The key is the 2-character code padded to 3, so A1 becomes A1 and one blank. Employee keys start
// with the code at a width of 2 instead, so the two must not be exchanged.
void py_payroll_key(char* key, std::size_t size, const char* code) { fill_fixed_field(key, size, "%-3.2s", code); }

// The counter is stored as text; a blank one counts as 0, which is a free payroll.
int py_counter(const pypayrol_rec& row) { return std::atoi(field_text(row.user_counter).c_str()); }

void py_set_counter(pypayrol_rec* row, int counter) {
  fill_fixed_field(row->user_counter, sizeof row->user_counter, "%d", counter);
}

std::string py_code_text(const char* code) { return field_text(code, 2); }

// The payroll row read with lock, waiting while another program holds it:
// at a terminal with "update_locked" shown each time, unattended up to the
// run's bound. The read's status.
int py_read_payroll_waiting(int handle, const char* code, pypayrol_rec* row) {
  char key[121];
  py_payroll_key(key, sizeof key, code);
  LockWait wait("payroll " + py_code_text(code));
  for (;;) {
    const int status = ARead(handle, readmode::exact, key, 1, lockflag::lock, row, sizeof *row);
    // Success returns here too, with the row still locked: the caller must unlock it after its
    // rewrite.
    if (status != dbstatus::locked) return status;
    if (run_attended())
      fpopmsg("update_locked", py_code_text(code).c_str(), nullptr);
    else if (!wait.again())
      return status;
  }
}

// The row at the key or the first after it.
int py_read_from(int handle, char* key, int key_no, void* row, int length) {
  // The exact read also sets the position from which the next read goes on, so the order of the
  // two matters.
  const int status = ARead(handle, readmode::exact, key, key_no, lockflag::none, row, length);
  if (!dbstatus::no_row(status)) return status;
  return ARead(handle, readmode::next, key, key_no, lockflag::none, row, length);
}

// Every payroll row in key order; false when the table cannot be read.
bool py_all_payrolls(std::vector<pypayrol_rec>* rows) {
  PayrollTable table("pypayrol.m", 0);
  if (!table.open()) return false;
  char key[121] = {};
  pypayrol_rec row{};
  int status = ARead(table.handle(), readmode::first, key, 1, lockflag::none, &row, sizeof row);
  for (; status >= 0; status = ARead(table.handle(), readmode::next, key, 1, lockflag::none, &row, sizeof row))
    rows->push_back(row);
  // Running out of rows is the normal end. After any other failure the list may be cut short, and
  // callers must not treat it as complete.
  return dbstatus::no_row(status);
}

// The listed codes: at most ten entries of four bytes, up to the first blank.
std::vector<std::string> py_listed_codes(const char* list) {
  std::vector<std::string> codes;
  for (int i = 0; list && i < py_list_size; ++i) {
    const char* entry = list + i * py_list_entry;
    // A blank code ends the list, so entries after a gap are not seen. A null list gives no codes
    // at all.
    if (blank(entry, 2)) break;
    codes.push_back(py_code_text(entry));
  }
  return codes;
}

// The current payroll's row read with lock through the table, waiting while
// another program holds it; false after the message (with the code) when it
// cannot be had.
bool py_current_payroll_held(const PayrollTable& table, pypayrol_rec* row, const char* message) {
  // The code comes from the shared context, so a payroll must have been made current first. On
  // true the row is locked and the caller has to release it.
  const char* code = py_current_context().current.code;
  const int status = table.open() ? py_read_payroll_waiting(table.handle(), code, row) : dbstatus::error;
  if (status >= 0) return true;
  fpopmsg(message, py_code_text(code).c_str(), nullptr);
  return false;
}

int py_open_shared_row(const pypayrol_rec& payroll) { return py_payroll_open_shared(payroll.code); }

void py_employees_unreadable(const char* code, int status) {
  fpopmsg("employees_unreadable", py_code_text(code).c_str(), std::to_string(status).c_str(), nullptr);
}

}  // namespace

// The single context is shared by all callers: opening, reading or closing another payroll
// replaces the current row for everyone.
py_context& py_current_context() {
  static py_context context;
  return context;
}

std::string py_table_path(const char* file) {
  char directory[32] = {};
  SysKeyCopy("PYFILESDD", directory);
  // Directory and file name are joined with nothing between them, so the setting must end in its
  // own separator.
  return std::string(directory) + file;
}

int py_settings_load() {
  py_context& context = py_current_context();
  // The current payroll is forgotten even when the settings then fail to load, so no routine goes
  // on with a row from an earlier payroll.
  std::memset(&context.current, 0, sizeof context.current);
  PayrollTable table("pyglobal.m", 0);
  char key[121] = "PAYROLL";
  FXSelect(pyglobal_file, -1);
  const int found = table.open() && readx(pyglobal_file, table.handle(), "D", 1, key, lockflag::none, &context.settings,
                                          &context.settings_extension, 0, sizeof context.settings,
                                          sizeof context.settings_extension);
  if (!found) {
    fpopmsg("global_not_found", nullptr);
    return 0;
  }
  auto format = [](char* out, std::size_t size, const char (&decimals)[2]) {
    // Builds a printf format from the number of decimals: 2 gives %.2f, and a blank field gives
    // %.0f.
    fill_fixed_field(out, size, "%%.%df", std::atoi(field_text(decimals).c_str()));
  };
  format(context.amount_format, sizeof context.amount_format, context.settings.amount_decimals);
  format(context.rate_format, sizeof context.rate_format, context.settings.rate_decimals);
  format(context.unit_format, sizeof context.unit_format, context.settings.unit_decimals);
  format(context.hours_format, sizeof context.hours_format, context.settings.hours_decimals);
  return -1;
}

// The code must not point into the shared current row, because loading the settings clears that
// row before the code is used for the key.
int py_payroll_open(const char* code, int mode) {
  if (!py_settings_load()) return 0;
  py_context& context = py_current_context();
  const std::string shown = py_code_text(code);
  PayrollTable table("pypayrol.m", 1);
  char key[121];
  py_payroll_key(key, sizeof key, code);
  const int status =
      table.open() ? ARead(table.handle(), readmode::exact, key, 1, lockflag::lock, &context.current,
                           sizeof context.current)
                   : dbstatus::error;
  // The lock is released before the message, so other users are not kept waiting while the
  // operator reads it.
  auto refuse = [&](const char* message) {
    dbi_unlock(table.handle(), 0);
    fpopmsg(message, shown.c_str(), nullptr);
    return 0;
  };
  if (status < 0 && status != dbstatus::locked)
    return refuse(dbstatus::no_row(status) ? "payroll_not_found" : "payroll_not_read");
  // A row lock held elsewhere is not waited for here; it is treated as the payroll being in use
  // and refused in both modes.
  const bool held_elsewhere = status == dbstatus::locked;
  if (mode == -1) {
    // Exclusive use needs a counter below 1, so a single shared user is enough to refuse it.
    // Shared use is refused once the counter stands at 999; otherwise 3 becomes 4.
    if (held_elsewhere || py_counter(context.current) >= 1) return refuse("no_exclusive_access");
    py_set_counter(&context.current, py_exclusive);
  } else {
    if (held_elsewhere || py_counter(context.current) >= py_exclusive) return refuse("no_access");
    py_set_counter(&context.current, py_counter(context.current) + 1);
  }
  if (ARewrite(table.handle(), &context.current, sizeof context.current, 0) < 0) return refuse("payroll_not_saved");
  dbi_unlock(table.handle(), 0);
  return -1;
}

int py_payroll_close() {
  py_context& context = py_current_context();
  const std::string shown = py_code_text(context.current.code);
  PayrollTable table("pypayrol.m", 1);
  pypayrol_rec row{};
  if (!py_current_payroll_held(table, &row, "unable_to_end")) return 0;
  const int counter = py_counter(row);
  // An exclusive 999 goes straight to 0 and a shared 3 becomes 2. A counter already below 1 is set
  // to 0, so closing twice cannot make it negative.
  py_set_counter(&row, counter > py_exclusive - 1 || counter < 1 ? 0 : counter - 1);
  const int written = ARewrite(table.handle(), &row, sizeof row, 0);
  dbi_unlock(table.handle(), 0);
  if (written < 0) {
    fpopmsg("unable_to_end", shown.c_str(), nullptr);
    return 0;
  }
  // The context takes the new row only once it has been saved.
  context.current = row;
  return -1;
}

int py_payroll_lock_all(int mode) {
  if (!py_settings_load()) return 0;
  std::vector<pypayrol_rec> payrolls;
  if (!py_all_payrolls(&payrolls)) {
    fpopmsg("payroll_not_found", "", nullptr);
    return 0;
  }
  PayrollTable table("pypayrol.m", 1);
  if (!table.open()) return 0;
  for (const pypayrol_rec& listed : payrolls) {
    const std::string shown = py_code_text(listed.code);
    pypayrol_rec row{};
    char key[121];
    py_payroll_key(key, sizeof key, listed.code);
    int status;
    // Taking all payrolls fails at once on a locked row or a counter above 0. Releasing them waits
    // for the row instead, and sets the counter to 0 whatever it was.
    if (mode == -1) {
      status = ARead(table.handle(), readmode::exact, key, 1, lockflag::lock, &row, sizeof row);
      if (status == dbstatus::locked || (status >= 0 && py_counter(row) > 0)) {
        dbi_unlock(table.handle(), 0);
        fpopmsg("cant_lock_payroll", shown.c_str(), nullptr);
        return 0;
      }
    } else {
      status = py_read_payroll_waiting(table.handle(), listed.code, &row);
    }
    if (status < 0 && !dbstatus::no_row(status)) {
      fpopmsg("cant_lock_payroll", shown.c_str(), nullptr);
      return 0;
    }
    if (status < 0) continue;  // gone since the list was read
    py_set_counter(&row, mode == -1 ? py_exclusive : 0);
    const int written = ARewrite(table.handle(), &row, sizeof row, 0);
    dbi_unlock(table.handle(), 0);
    if (written < 0) {
      fpopmsg("cant_lock_payroll", shown.c_str(), nullptr);
      return 0;
    }
  }
  return -1;
}

// Makes a payroll current without a lock and without counting a user, so it needs no matching
// close. As with opening, the code must not lie in the shared current row.
int py_payroll_read(const char* code) {
  if (!py_settings_load()) return 0;
  py_context& context = py_current_context();
  PayrollTable table("pypayrol.m", 0);
  char key[121];
  py_payroll_key(key, sizeof key, code);
  const int status = table.open() ? ARead(table.handle(), readmode::exact, key, 1, lockflag::none, &context.current,
                                           sizeof context.current)
                                 : dbstatus::missing;
  if (status >= 0) return -1;
  std::memset(&context.current, 0, sizeof context.current);
  if (dbstatus::no_row(status))
    fpopmsg("payroll_not_found", py_code_text(code).c_str(), nullptr);
  else
    fpopmsg("payroll_unreadable", py_code_text(code).c_str(), std::to_string(status).c_str(), nullptr);
  return 0;
}

int py_payroll_update(char* field, const char* text) {
  py_context& context = py_current_context();
  char* const start = reinterpret_cast<char*>(&context.current);
  // The field is given as a pointer into the shared current row; its distance from the start finds
  // the same field in the freshly locked row. Changing that fresh row keeps what others have saved
  // meanwhile, such as the user counter.
  const std::ptrdiff_t offset = field - start;
  const std::size_t room = sizeof context.current - static_cast<std::size_t>(offset);
  const std::string shown = py_code_text(context.current.code);
  PayrollTable table("pypayrol.m", 1);
  pypayrol_rec row{};
  if (!py_current_payroll_held(table, &row, "payroll_not_found")) return 0;
  copy_text(reinterpret_cast<char*>(&row) + offset, room, text);
  const int written = ARewrite(table.handle(), &row, sizeof row, 0);
  dbi_unlock(table.handle(), 0);
  if (written < 0) {
    fpopmsg("payroll_not_saved", shown.c_str(), nullptr);
    return 0;
  }
  context.current = row;
  return -1;
}

int py_payrolls_open(const char* list, int mode, py_payroll_opener routine) {
  // An opener reports success with exactly 1; the -1 that py_payroll_open gives would count as a
  // refusal, which is why it is passed through a wrapper.
  if (!routine) routine = py_open_shared_row;
  std::vector<pypayrol_rec> chosen;
  // Mode -1 takes every payroll that has employees, any other mode the listed ones. All are chosen
  // before the first is opened, so a failure while choosing has nothing to undo.
  if (mode == -1) {
    std::vector<pypayrol_rec> payrolls;
    if (!py_all_payrolls(&payrolls)) return 0;
    for (const pypayrol_rec& row : payrolls) {
      // A payroll whose employees cannot be read is no payroll without
      // any: left out, it would stay open to a program that wants it alone.
      const int employees = py_payroll_has_employees(row.code);
      if (employees < 0) {
        py_employees_unreadable(row.code, employees);
        return 0;
      }
      if (employees == 1) chosen.push_back(row);
    }
  } else {
    PayrollTable table("pypayrol.m", 0);
    for (const std::string& code : py_listed_codes(list)) {
      char key[121];
      py_payroll_key(key, sizeof key, code.c_str());
      pypayrol_rec row{};
      const int status =
          table.open() ? ARead(table.handle(), readmode::exact, key, 1, lockflag::none, &row, sizeof row) : -1;
      if (status < 0) {
        // Nothing is opened when a listed payroll is not there or cannot be read.
        if (status == dbstatus::missing) fpopmsg("payroll_not_found", code.c_str(), nullptr);
        else fpopmsg("payroll_unreadable", code.c_str(), std::to_string(status).c_str(), nullptr);
        return 0;
      }
      chosen.push_back(row);
    }
  }
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    if (routine(chosen[i]) == 1) continue;
    // Give back the payrolls opened before the one refused, last first.
    for (std::size_t j = i; j-- > 0;) {
      // Closing works on the current payroll, so each is made current first. If the third is
      // refused, i is 2 and the loop closes 1, then 0; if the first is refused it does nothing.
      py_current_context().current = chosen[j];
      py_payroll_close();
    }
    return 0;
  }
  if (!chosen.empty()) return -1;
  fpopmsg("at_least_one_payroll", nullptr);
  return 0;
}

void py_payrolls_close(const char* list, int mode) {
  py_context& context = py_current_context();
  // Needs the mode and list used for opening, as it works out the same payrolls again. Unlike
  // opening, it reports a payroll whose employees cannot be read and carries on with the rest.
  if (mode == -1) {
    std::vector<pypayrol_rec> payrolls;
    if (!py_all_payrolls(&payrolls)) return;
    for (const pypayrol_rec& row : payrolls) {
      const int employees = py_payroll_has_employees(row.code);
      if (employees < 0) py_employees_unreadable(row.code, employees);
      if (employees != 1) continue;
      context.current = row;
      py_payroll_close();
    }
    return;
  }
  for (const std::string& code : py_listed_codes(list)) {
    // The code is enough, since closing reads the full row again under lock.
    std::memset(&context.current, 0, sizeof context.current);
    copy_text(context.current.code, code);
    py_payroll_close();
  }
}

int py_payroll_open_year_end(const pypayrol_rec& payroll) {
  // The year-end test uses the row as the caller read it, and comes first so that a payroll not
  // ready is never marked exclusive.
  if (py_payroll_year_end_ready(payroll)) return py_payroll_open(payroll.code, -1) ? 1 : 0;
  fpopmsg("payroll_not_year_end", py_code_text(payroll.code).c_str(), nullptr);
  return 0;
}

int py_payroll_open_shared(const char* code) { return py_payroll_open(code, 0) ? 1 : 0; }

// Has three outcomes: 1 with employees, 0 without, and a negative status when the table cannot be
// read. Callers must test for the negative one, since it counts as true in a plain condition.
int py_payroll_has_employees(const char* code) {
  PayrollTable table("pyperson.m", 0);
  if (!table.open()) return dbstatus::error;
  char key[121];
  fill_fixed_field(key, sizeof key, "%-2.2s", code);
  pyperson_rec row{};
  const int status = py_read_from(table.handle(), key, 1, &row, sizeof row);
  // The key holds just the payroll code, so the read lands on the first employee at or after it.
  // For A1, a row of A2 means that A1 has none.
  if (status >= 0) return std::strncmp(row.payroll, code, 2) == 0 ? 1 : 0;
  return dbstatus::no_row(status) ? 0 : status;
}

int py_payroll_year_end_ready(const pypayrol_rec& payroll) {
  // The period is compared as text, so 01 passes and 1 does not.
  return field_text(payroll.year_end_flag) == "Y" && field_text(payroll.current_period) == "01" ? 1 : 0;
}

int py_employees_in_status(const char* code, char status1, char status2, char status3, char status4) {
  PayrollTable table("pyperson.m", 0);
  if (!table.open()) return 0;
  // S, N and L are accepted in every case. An unused argument passed as a zero character becomes
  // part of this string, so the loop tests for a zero status first, which would otherwise be found
  // in it.
  const std::string allowed = std::string("SNL") + status1 + status2 + status3 + status4;
  char key[121];
  fill_fixed_field(key, sizeof key, "%-2.2s", code);
  pyperson_rec row{};
  int status = py_read_from(table.handle(), key, 1, &row, sizeof row);
  for (; status >= 0 && std::strncmp(row.payroll, code, 2) == 0;
       status = ARead(table.handle(), readmode::next, key, 1, lockflag::none, &row, sizeof row))
    if (row.status == '\0' || allowed.find(row.status) == std::string::npos) return 0;
  // Reaching another payroll's row or the end of the table means all were accepted, also when the
  // payroll has no employees. A read failure gives 0.
  return dbstatus::no_row(status) || status >= 0 ? -1 : 0;
}

int py_period_row_lock(int handle, const char* employee_key, const char* period, char kind, int create,
                       int employee_handle) {
  char key[121];
  fill_fixed_field(key, sizeof key, "%-12.12s%-2.2s", employee_key, period);
  py_period_rec row{};
  int status = ARead(handle, readmode::exact, key, 1, lockflag::lock, &row, sizeof row);
  if (status == dbstatus::locked) {
    // Met inside the employee's transaction (py_employee_lock begins it),
    // the message waits for its end: no row stays held while it is read.
    if (kind == 'F' || kind == 'P') tell_after_transaction("no_access_period", 0);
    if (kind == 'S') tell_after_transaction("no_access_standard", 0);
    return 0;
  }
  // A missing row counts as success unless create is -1, so -1 as the result does not prove that a
  // row is held.
  if (status >= 0 || (dbstatus::no_row(status) && create != -1)) return -1;
  if (!dbstatus::no_row(status)) return 0;
  // Fills both key fields in one copy, which relies on them standing first in the row, in the
  // order of the key.
  std::memcpy(&row, key, sizeof row.employee_key + sizeof row.period);
  if (AWrite(handle, &row, sizeof row, 0) < 0) return 0;
  // With an employee handle, py_employee_lock commits the new row and begins the next transaction
  // with the employee locked again. That gives up earlier locks, so the period row is read once
  // more with lock below.
  if (employee_handle != -1) {
    dbi_unlock(handle, 0);
    if (!py_employee_lock(employee_handle, employee_key, 0)) return 0;
  }
  return ARead(handle, readmode::exact, key, 1, lockflag::lock, &row, sizeof row) >= 0 ? -1 : 0;
}

// Ends the previous employee's transaction and locks this employee in a new one, so changes made
// before the call are saved by it. A handle of -1 renews the transaction without locking anyone,
// and skip leaves everything as it is.
int py_employee_lock(int handle, const char* employee_key, int skip) {
  if (skip) return -1;
  if (handle != -1) dbi_unlock(handle, 0);
  // Each employee's changes are a transaction of their own. What the
  // operator is told waits outside one: the next begins after the message.
  if (dbi_commitx() < 0) {
    fpopmsg("employee_not_saved", nullptr);
    (void)dbi_beginx();
    return 0;
  }
  if (dbi_beginx() < 0) {
    fpopmsg("employee_not_saved", nullptr);
    return 0;
  }
  if (handle == -1) return -1;
  char key[121];
  fill_fixed_field(key, sizeof key, "%-12.12s", employee_key);
  pyperson_rec row{};
  const int status = ARead(handle, readmode::exact, key, 1, lockflag::lock, &row, sizeof row);
  // The row read is dropped; what the caller gains is the lock, held in the transaction just
  // begun.
  if (status >= 0) return -1;
  // Nothing is held yet: the new transaction is given up for the message
  // and begun again after it.
  dbi_abortx();
  if (status == dbstatus::locked)
    fpopmsg("employee_locked", nullptr);
  else if (dbstatus::no_row(status))
    fpopmsg("employee_not_on_file", nullptr);
  else
    fpopmsg("employee_unreadable", std::to_string(status).c_str(), nullptr);
  (void)dbi_beginx();
  return 0;
}

int py_standard_exists(const char* item, const char* payroll, const char* employee) {
  // A blank item is answered with 0 before any table is opened.
  if (blank(item, 10)) return 0;
  PayrollTable table("pystand.m", 0);
  if (!table.open()) return dbstatus::error;
  char key[121];
  // The key is payroll 2, employee 10, two blanks and item 10, 24 characters in all; a short value
  // is padded so the parts after it keep their places.
  fill_fixed_field(key, sizeof key, "%-2.2s%-10.10s  %-10.10s", payroll, employee, item);
  pystand_rec row{};
  const int status = ARead(table.handle(), readmode::exact, key, 1, lockflag::none, &row, sizeof row);
  // A standard that cannot be read is not one the employee lacks.
  if (status >= 0) return 1;
  return dbstatus::no_row(status) ? 0 : status;
}
