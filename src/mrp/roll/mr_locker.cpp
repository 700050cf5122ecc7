// The planning run locks. Who holds one is a run lock of the company's
// ("planning lock MRLOCK"), exclusive for a planning run, shared by the
// programs that read its results, gone with the process that held it on
// whichever machine. Its row in sysdir.m says by whom, for the in-use
// pop-ups: "%05d %-3.3s %-8.8s%-12.12s" (run number, kind code, user,
// device) while a planning run holds it, or "%05d %03d ..." with a count of
// the programs sharing it.
#include "src/mrp/roll/mr_locker.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/values/fixed_field.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/appstate.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/run/run.h"
#include "platform/core/run/sysrec.h"
#include "platform/core/run/user.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"

namespace {

char locker_row_name[12] = "MRLOCK";
char locker_kind[4] = "MRP";
bool locker_reread_done = false;
bool locker_still_held = false;
char locker_application[8] = "st";  // whose messages the finish-time release tells in

// Told in the locking caller's messages, also when the release runs at finish.
void locker_tell_not_released() {
  char saved[APPSTATE_SIZE];
  saveapp(saved);
  setapp(locker_application, "mr_locker", 10);
  fpopmsg("lock_not_released", locker_row_name, 0);
  restapp(saved);
}

// The run lock of the lock row chosen.
std::string locker_run_lock() { return std::string("planning lock ") + locker_row_name; }

// Whether this process holds the lock (its holds are counted there).
bool locker_held_here() { return dbi_run_lock_held(locker_run_lock().c_str()) != 0; }

// Whether another live process holds the lock exclusively: this process
// cannot share it. A lock that cannot be tried is never taken for free.
bool locker_held_exclusively_elsewhere() {
  if (locker_held_here()) return false;
  const std::string lock = locker_run_lock();
  if (dbi_run_lock(lock.c_str(), 0) != dbstatus::ok) return true;
  dbi_run_unlock(lock.c_str());
  return false;
}

void locker_give_back() { dbi_run_unlock(locker_run_lock().c_str()); }

int locker_count(const sysdir_rec& row) {
  return std::strlen(row.value) >= 9 ? std::atoi(std::string(row.value + 6, 3).c_str()) : 0;
}

// Reads the lock row, with a row lock when asked, waiting while another
// process holds it for a moment (within the bound of unattended waits). The
// status: -8 when the row stayed held.
int locker_read(int handle, sysdir_rec& row, int lock) {
  LockWait wait(std::string("system key ") + locker_row_name);
  for (;;) {
    char key[121] = {};
    std::snprintf(key, sizeof key, "%s", locker_row_name);
    const int status = dbi_read(handle, 1, key, 1, lock, &row, sizeof row);
    if (status != -8 || !wait.again()) return status;
  }
}

// The in-use pop-up: who holds the lock; the key the operator chose.
int locker_in_use(const sysdir_rec& row, const char* legend, int key1, int key2, int key3) {
  const std::string program = trimmed_right(std::string(row.text, strnlen(row.text, sizeof row.text)));
  const std::string value(row.value, strnlen(row.value, sizeof row.value));
  const std::string user = trimmed_right(value.size() > 10 ? value.substr(10, 8) : "");
  const std::string device = trimmed_right(value.size() > 18 ? value.substr(18, 12) : "");
  const std::string legend_text = fmsg(legend, 0);
  allowkey(key1, key2, key3, 0);
  int key;
  if (!user.empty()) {
    const std::string first = fmsg("warning_in_use", program.c_str(), 0);
    const std::string second = fmsg("in_use_by", user.c_str(), device.c_str(), 0);
    key = poplist(first.c_str(), second.c_str(), legend_text.c_str(), nullptr);
  } else if (!program.empty()) {
    const std::string first = fmsg("warning_in_use", program.c_str(), 0);
    key = poplist(first.c_str(), legend_text.c_str(), nullptr);
  } else {
    const std::string first = fmsg("something_in_use", 0);
    key = poplist(first.c_str(), legend_text.c_str(), nullptr);
  }
  allowkey(0);
  return key;
}

void locker_release_hook() { mr_lock_release(); }

void locker_choose(const char* mode, char* operation) {
  const char* rest = mode;
  if (*rest == 'C') {
    std::snprintf(locker_row_name, sizeof locker_row_name, "WSLOCK");
    std::snprintf(locker_kind, sizeof locker_kind, "CRP");
    ++rest;
  } else if (*rest == 'R') {
    std::snprintf(locker_row_name, sizeof locker_row_name, "RCLOCK");
    std::snprintf(locker_kind, sizeof locker_kind, "RCP");
    ++rest;
  } else {
    std::snprintf(locker_row_name, sizeof locker_row_name, "MRLOCK");
    std::snprintf(locker_kind, sizeof locker_kind, "MRP");
    if (*rest == 'M') ++rest;
  }
  *operation = *rest;
  if (*operation != 'E' && *operation != 'L' && *operation != 'T' && *operation != 'U')
    aborterr(fmsg("bad_mrlock", locker_row_name, 0));
}

// The row as it stands, unlocked, for the in-use pop-up (blank when it
// cannot be read: the pop-up then names nobody).
sysdir_rec locker_row_now() {
  sysdir_rec row;
  std::memset(&row, 0, sizeof row);
  const int handle = dbi_open(sysdir_path(), 0, 0, 0);
  if (handle >= 0) {
    if (locker_read(handle, row, 0) < 0) std::memset(&row, 0, sizeof row);
    dbi_close(handle, 0);
  }
  return row;
}

// Takes the run lock, or shows who holds it until the operator abandons
// (-1) or finds it free again (F7). -1 too when the lock cannot be tried.
int locker_take_run_lock(bool exclusive) {
  for (;;) {
    const int locked = dbi_run_lock(locker_run_lock().c_str(), exclusive ? 1 : 0);
    if (locked == dbstatus::ok) return 0;
    if (locked != dbstatus::table_held) {
      fpopmsg("lock_not_written", locker_row_name, 0);
      return -1;
    }
    const sysdir_rec row = locker_row_now();
    int key;
    do {
      key = locker_in_use(row, "list_17", fkey::abandon, fkey::f7, 0);
      if (key == fkey::f7) mr_lock_recheck();
    } while (key != fkey::abandon && !(key == fkey::f7 && !locker_still_held));
    if (key == fkey::abandon) return -1;
  }
}

// Writes the row of a hold just taken: the holder's form, or one sharer
// more when other live processes share the lock (what a row says of runs
// that have ended counts for nothing).
int locker_write_row(char operation) {
  const int handle = dbi_open(sysdir_path(), 1, 0, 0);
  if (handle < 0) return -1;
  sysdir_rec row;
  std::memset(&row, 0, sizeof row);
  const int read = locker_read(handle, row, 1);
  // Held past the bound, or the table failed: never taken for no row.
  const int others = operation == 'E' ? 0 : dbi_run_lock_others(locker_run_lock().c_str());
  if ((read < 0 && read != dbstatus::missing) || others < 0) {
    dbi_close(handle, 0);
    return -1;
  }
  const bool found = read >= 0;
  const bool shared_join = others > 0 && found && !blank(row.value);
  sysdir_rec written;
  std::memset(&written, 0, sizeof written);
  std::snprintf(written.key_name, sizeof written.key_name, "%s", locker_row_name);
  if (operation == 'E')
    fill_fixed_field(written.value, sizeof written.value, "%05d %-3.3s %-8.8s%-12.12s", uniqueno(), locker_kind,
                     ch_getuser(), getdev());
  else if (shared_join)
    fill_fixed_field(written.value, sizeof written.value, "%05d %03d %-20.20s", uniqueno(), locker_count(row) + 1, "");
  else
    fill_fixed_field(written.value, sizeof written.value, "%05d %03d %-8.8s%-12.12s", uniqueno(), 1, ch_getuser(),
                     getdev());
  std::snprintf(written.text, sizeof written.text, "%-50.50s", getprog());
  const int status =
      found ? dbi_rewrt(handle, &written, sizeof written, 0) : dbi_write(handle, &written, sizeof written, 0);
  dbi_close(handle, 0);
  return status < 0 ? -1 : 0;
}

int locker_take(char operation) {
  if (locker_take_run_lock(operation == 'E') != 0) return -1;
  if (locker_write_row(operation) != 0) {  // the caller ends: never without a word
    locker_give_back();
    fpopmsg("lock_not_written", locker_row_name, 0);
    return -1;
  }
  onfinish(1, locker_release_hook);
  return 0;
}

int locker_test() {
  for (;;) {
    const int handle = dbi_open(sysdir_path(), 0, 0, 0);
    sysdir_rec row;
    std::memset(&row, 0, sizeof row);
    const int read = handle < 0 ? handle : locker_read(handle, row, 0);
    if (handle >= 0) dbi_close(handle, 0);
    // A lock whose row cannot be read is not a free one.
    if (handle < 0 || (read < 0 && read != dbstatus::missing)) {
      fpopmsg("lock_not_read", locker_row_name, 0);
      return -1;
    }
    if (!locker_held_exclusively_elsewhere()) return 0;
    const int key = locker_in_use(row, "list_179", fkey::abandon, fkey::f7, fkey::accept);
    if (key == fkey::abandon) return -1;
    if (key == fkey::accept) return 0;
    if (key == fkey::f7) mr_lock_recheck();
  }
}

}  // namespace

int mr_lock_release() {
  // Nothing of this process's to give back: a hold is given back by the
  // process that took it alone.
  if (!locker_held_here()) return locker_held_exclusively_elsewhere() ? -1 : 0;
  const int handle = dbi_open(sysdir_path(), 1, 0, 0);
  if (handle < 0) {
    locker_give_back();
    return 0;
  }
  sysdir_rec row;
  std::memset(&row, 0, sizeof row);
  const int read = locker_read(handle, row, 1);
  const int others = dbi_run_lock_others(locker_run_lock().c_str());
  if (read < 0 || others < 0) {
    // Held past the bound, or the table failed: the row stays as it was, so
    // it is told rather than taken for "nothing to give back".
    if (!dbstatus::no_row(read)) locker_tell_not_released();
    dbi_close(handle, 0);
    locker_give_back();
    return 0;
  }
  // The row keeps a count only while another live process shares the lock.
  if (others > 0 && std::strlen(row.value) >= 9) {
    char counted[4];
    fill_fixed_field(counted, sizeof counted, "%03d", std::max(locker_count(row) - 1, 1));
    std::memcpy(row.value + 6, counted, 3);
  } else {
    std::snprintf(row.value, sizeof row.value, "%-30.30s", "");
  }
  std::snprintf(row.text, sizeof row.text, "%-50.50s", "");
  if (dbi_rewrt(handle, &row, sizeof row, 0) < 0) locker_tell_not_released();
  dbi_close(handle, 0);
  locker_give_back();
  return 0;
}

void mr_lock_recheck() {
  locker_still_held = locker_held_exclusively_elsewhere();
  locker_reread_done = true;
}

int mr_locker(const char* mode, const char* application, const char* /*program*/) {
  char saved[APPSTATE_SIZE];
  saveapp(saved);
  setapp(application, "mr_locker", 10);
  std::snprintf(locker_application, sizeof locker_application, "%s", application);
  char operation = ' ';
  locker_choose(mode, &operation);
  int result = 0;
  if (operation == 'E' || operation == 'L') {
    result = locker_take(operation);
  } else if (operation == 'T') {
    result = locker_test();
  } else {
    if (mr_lock_release() == -1) {
      const int handle = dbi_open(sysdir_path(), 0, 0, 0);
      sysdir_rec row;
      std::memset(&row, 0, sizeof row);
      if (handle >= 0) {
        (void)locker_read(handle, row, 0);
        dbi_close(handle, 0);
      }
      const std::string value(row.value, strnlen(row.value, sizeof row.value));
      const std::string user = trimmed_right(value.size() > 10 ? value.substr(10, 8) : "");
      const std::string device = trimmed_right(value.size() > 18 ? value.substr(18, 12) : "");
      if (!user.empty()) fpopmsg("locked_by", locker_row_name, user.c_str(), device.c_str(), 0);
      else fpopmsg("not_our_lock", locker_row_name, 0);
    }
    onfinish(0, locker_release_hook);
  }
  restapp(saved);
  return result;
}
